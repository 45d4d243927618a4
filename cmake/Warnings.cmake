# Our own code builds with warnings as errors; the framework's module sources are left
# alone, so this is set per source file or target, never globally.
# No fused multiply-adds: the DSP's results must not depend on the instruction set.
# -Wno-psabi: the 32-byte vectors of the AVX2 paths are only ever passed between inline
# functions built into the same AVX2 function; no interface of ours carries them, so the
# note that their calling convention differs without AVX is noise.
set(T9V_WARNINGS -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Werror -ffp-contract=off -Wno-psabi)
