#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace testsupport {

// The exit code of a child process, 128 + its signal, or -1 when it is still
// running after `limitMs`.
int WaitForChild(pid_t child, int limitMs = 30000);

// Runs `work` in a child process in which no file grows beyond `limit`
// bytes: a write past it fails with EFBIG, as on a full disk, whoever runs
// the test (root too). Returns what `work` returned, or a line saying how
// the child ended when it did not return.
std::string RunWithFileSizeLimit(std::size_t limit, const std::function<std::string()>& work);

} // namespace testsupport
