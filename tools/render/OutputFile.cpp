/*
 * Decides where a result may be written, then writes it through a temporary file. checkOutputPath
 * resolves a name against the working directory, follows a symbolic link only when it leads to a
 * regular file, and requires a writable folder. PendingOutput creates a hidden temporary beside
 * that target and arms it for removal on a stop signal. commit renames it over the target, and the
 * destructor removes the temporary unless commit succeeded.
 */
#include "OutputFile.h"

#include "InterruptCleanup.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace t9render
{
namespace
{
juce::String kindOf (mode_t mode)
{
    if (S_ISDIR (mode))
        return "a directory";
    if (S_ISCHR (mode) || S_ISBLK (mode))
        return "a device";
    if (S_ISFIFO (mode))
        return "a pipe";
    if (S_ISSOCK (mode))
        return "a socket";
    // Reached for any other type that is not a regular file.
    return "not a regular file";
}

// Reads errno, so it must be called straight after the failing call, before anything else can
// change it.
juce::String systemError() { return juce::String::fromUTF8 (std::strerror (errno)); }
} // namespace

OutputCheck checkOutputPath (const juce::String& argument, const juce::String& role)
{
    if (argument.isEmpty())
        return { {}, "the " + role + " name is empty" };
    if (argument == "-")
        return { {}, "cannot write the " + role + " to standard output ('-'); name a file" };
    // Refused before any lookup: a name such as "out/" can only mean a directory.
    if (argument.endsWithChar ('/'))
        return { {}, role + " " + argument + " names a directory, not a file" };

    auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argument);
    const auto path = file.getFullPathName();
    struct stat info = {};
    // lstat does not follow links, so a symbolic link is seen as a link and examined on its own.
    if (::lstat (path.toRawUTF8(), &info) == 0)
    {
        if (S_ISLNK (info.st_mode))
        {
            struct stat linked = {};
            // stat follows the link; if it fails, the link leads nowhere that can be reached.
            if (::stat (path.toRawUTF8(), &linked) != 0)
                return { {}, role + " " + argument + " is a symbolic link to nothing; refusing to write through it" };
            if (!S_ISREG (linked.st_mode))
                return { {},
                         role + " " + argument + " is a symbolic link to " + kindOf (linked.st_mode) +
                             "; only a regular file is replaced" };
            char resolved[PATH_MAX];
            // The target becomes the file the link names, so the later rename replaces that file
            // and leaves the link in place.
            if (::realpath (path.toRawUTF8(), resolved) == nullptr)
                return { {}, "cannot resolve " + role + " " + argument + ": " + systemError() };
            file = juce::File (juce::String::fromUTF8 (resolved));
        }
        else if (!S_ISREG (info.st_mode))
            return { {}, role + " " + argument + " is " + kindOf (info.st_mode) + "; only a regular file is replaced" };
    }
    else if (errno != ENOENT)
        return { {}, "cannot use " + role + " " + argument + ": " + systemError() };

    const auto folder = file.getParentDirectory();
    struct stat folderInfo = {};
    if (::stat (folder.getFullPathName().toRawUTF8(), &folderInfo) != 0 || !S_ISDIR (folderInfo.st_mode))
        return { {}, "the folder of " + role + " " + argument + " does not exist" };
    // access checks write permission on the folder, where the temporary file and the rename need
    // it.
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK) != 0)
        return { {}, "cannot write into the folder of " + role + " " + argument + ": " + systemError() };
    return { file, {} };
}

PendingOutput::PendingOutput (const juce::File& targetFile) : target (targetFile)
{
    // A new file of our own (O_EXCL) beside the target, so the final rename stays on one file
    // system; readable as a normal new file would be once in place. A stop signal waits
    // until the file is armed for removal.
    const StopSignalsHeld held;
    auto pattern = target.getParentDirectory()
                       .getChildFile ("." + target.getFileName() + ".partial-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    // mkstemp writes the chosen name over the XXXXXX inside pattern. On failure temporary stays
    // empty, so isValid is false and commit reports the error.
    const int fd = ::mkstemp (pattern.data());
    if (fd < 0)
        return;
    // The umask can only be read by setting it, so it is restored at once. mkstemp creates the
    // file as 0600; with umask 022 the mode becomes 0666 & ~022 = 0644.
    const mode_t mask = ::umask (0);
    ::umask (mask);
    ::fchmod (fd, 0666 & ~mask);
    ::close (fd);
    temporary = juce::File (juce::String::fromUTF8 (pattern.c_str()));
    // Armed while the stop signals are still held; a signal that arrived meanwhile is delivered
    // when held goes out of scope, and by then the file is armed.
    armInterruptCleanup (pattern.c_str());
}

PendingOutput::~PendingOutput()
{
    // The file is removed first and disarmed after, so it is covered until it is gone.
    if (isValid() && !committed)
        ::unlink (temporary.getFullPathName().toRawUTF8());
    if (isValid())
        disarmInterruptCleanup();
}

std::unique_ptr<juce::FileOutputStream> PendingOutput::createStream() const
{
    if (!isValid())
        return nullptr;
    auto stream = std::make_unique<juce::FileOutputStream> (temporary);
    if (stream->failedToOpen())
        return nullptr;
    return stream;
}

juce::String PendingOutput::commit()
{
    if (!isValid())
        return "cannot create a temporary file beside " + target.getFullPathName();
    struct stat info = {};
    // Checked again just before the move. A target that does not exist makes lstat fail, and the
    // move goes ahead.
    if (::lstat (target.getFullPathName().toRawUTF8(), &info) == 0 && !S_ISREG (info.st_mode))
        return target.getFullPathName() + " has become " + kindOf (info.st_mode) + "; left unchanged";
    // rename replaces the target in one step; it works because the temporary is in the same
    // folder.
    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return "cannot move the result into " + target.getFullPathName() + ": " + systemError();
    committed = true;
    return {};
}
} // namespace t9render
