# Our own code builds with warnings as errors; the framework's module sources are left
# alone, so this is set per source file or target, never globally.
# No fused multiply-adds: the DSP's results must not depend on the instruction set.
set(T9V_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Werror -ffp-contract=off)
