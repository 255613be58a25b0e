#pragma once

#include <initializer_list>
#include <map>
#include <string>

#include "LessonSource.h"
#include "SourceError.h"

// The command line the course tools share: "tool command --name value ...",
// and the exit codes the build reads (1 a source error, 2 a usage or
// environment failure).
namespace course {

inline constexpr int kSourceFailure = 1;
inline constexpr int kUsageFailure = 2;

using ToolOptions = std::map<std::string, std::string>;

// Reads the "--name value" pairs after the command word; false when one is
// not such a pair.
bool ReadToolOptions(int argc, char** argv, ToolOptions& options);
bool HasToolOptions(const ToolOptions& options, std::initializer_list<const char*> names);

// Prints the error as the build log shows it and answers kSourceFailure.
int ReportSourceError(const SourceError& error);
// Prints "<tool>: <message>" and answers kUsageFailure.
int ReportToolFailure(const char* tool, const std::string& message);

// The lesson named by --number, --source and --dictionary, read and with
// every recognition word known to the dictionary. Answers 0, or the exit
// code after the failure has been reported; `usage` is called for a
// --number that is not a whole number of 1 or more.
int LoadCheckedLesson(const ToolOptions& options, const char* tool, int (*usage)(), LessonSource& lesson);

} // namespace course
