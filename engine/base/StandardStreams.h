#pragma once
// The standard descriptors of a process started with some of them closed. A file opened later
// would take the lowest free descriptor, so a closed standard error would make every log line
// land in, say, the app's state file. Opening /dev/null on them first keeps that from happening.
#include <initializer_list>
#include <string>

namespace eng {

// Opens /dev/null on each of the given descriptors (0, 1, 2) that is closed.
void fillClosedStandardDescriptors(std::initializer_list<int> descriptors);

// Flushes standard output. When that fails (a full disk, a closed descriptor), writes one line
// "<program>: cannot write to standard output: <why>" to standard error and returns false.
bool flushStandardOutput(const std::string& program);

}  // namespace eng
