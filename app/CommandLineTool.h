// The command-line tool: checking checksum files (quorvel --check) and making checksum lines
// (quorvel --sum), headless, with GNU conventions and the output of GNU coreutils; and the choice
// of the checksum-file window (quorvel --check-window).
#pragma once

#include <QStringList>

#include <optional>

namespace quorvel {

// What the program is to show when the tool does not run.
struct WindowRequest {
    bool checksumWindow = false; // quorvel --check-window: the checksum-file window
    QStringList checksumFiles;   // the checksum files it checks, decoded without loss (FileNames.h)
};

// To be called first thing in main(). Each of the descriptors 0, 1 and 2 that the program was started
// without (`quorvel --sum <&-`) is taken by a placeholder on which every read and write fails as on a
// closed descriptor (EBADF): otherwise the first file or event descriptor the program opens would become
// its standard input, output or error, and be read from or written to as such. The tool then reports
// these streams as coreutils does when they are closed.
void KeepStandardDescriptorsSafe();

// Runs the tool when the first argument is one of its options, and returns the exit status. Otherwise
// returns nothing and leaves in argc and argv the arguments meant for the window: all of them, except
// that a leading "--" is removed (so "quorvel -- --check" opens the window on a file named --check).
// With --check-window, returns nothing and says in *window which files the checksum-file window is
// to check.
std::optional<int> RunCommandLineTool(int& argc, char** argv, WindowRequest* window = nullptr);

} // namespace quorvel
