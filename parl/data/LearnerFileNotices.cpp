/*
 * Collects the messages the learner is shown about their progress, usage-count, speaker-profile
 * and recording files. Each Note function builds one Chinese message from the file's words
 * (WordsFor), a reason phrase for an errno (ReasonFor) and the absolute path (WholePath). Add
 * prints it to stderr and queues it in g_notes. TakeLearnerFileNotices joins the queued notes and
 * empties the queue. The not-writable note is sent once per file until ResetLearnerFileNotices
 * clears g_toldNotWritable.
 */
#include "data/LearnerFileNotices.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

// Notes not yet taken, in the order they were added.
std::vector<std::u16string> g_notes;
// Files whose not-writable note was already added. TakeLearnerFileNotices leaves this set alone.
std::set<LearnerFile> g_toldNotWritable;

struct FileWords {
    const char16_t* file; // what the file is
    const char16_t* work; // what of the learner's work it keeps
    const char16_t* afresh; // what the run starts with instead
};

FileWords WordsFor(LearnerFile file)
{
    switch (file) {
    case LearnerFile::Progress:
        return {u"学习进度文件", u"学习进度", u"学习进度已从头开始"};
    case LearnerFile::UsageCounts:
        return {u"使用统计文件", u"使用统计", u"使用统计已从头开始"};
    case LearnerFile::SpeakerProfile:
        return {u"语音档案文件", u"语音档案", u"语音识别将重新适应您的声音"};
    case LearnerFile::Recordings:
        break;
    }
    // Reached for Recordings and also for any value outside the enumerators.
    return {u"录音文件夹", u"录音", u"录音已从头开始"};
}

std::u16string ReasonFor(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return u"没有权限";
    case EROFS:
        return u"磁盘为只读";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return u"磁盘空间已满";
    case EISDIR:
        return u"此处是一个文件夹";
    case ENOTDIR:
        return u"此处是一个文件，而不是文件夹";
    case EINVAL:
        return u"此处不是普通文件";
    case ELOOP:
        return u"链接无法打开";
    case EBUSY:
    case EWOULDBLOCK:
        return u"文件正被占用";
    case ENOENT:
        return u"文件夹不存在";
    case EEXIST:
        return u"已有太多同名的保存文件";
    default:
        // An errno without a phrase of its own is shown as its number after a fixed label.
        return u"错误代码 " + platform::ToUtf16(error);
    }
}

// The path as the learner finds it: whole, from the root of the file system.
std::u16string WholePath(const std::string& path)
{
    std::error_code ignored;
    const std::filesystem::path mapped = platform::MapPath(path);
    // The error is ignored: on failure `whole` is empty and the mapped path is shown as it stands.
    const std::filesystem::path whole = std::filesystem::absolute(mapped, ignored);
    // lexically_normal removes the ".." steps: "../data/persist.dat" run from /a/b shows as
    // /a/data/persist.dat.
    return platform::Utf8ToUtf16((whole.empty() ? mapped : whole.lexically_normal()).string());
}

void Add(std::u16string note)
{
    // Echoed to stderr as UTF-8 as well as queued for the message box.
    std::fprintf(stderr, "%s\n", platform::Utf16ToUtf8(note).c_str());
    g_notes.push_back(std::move(note));
}

} // namespace

void NoteDamagedFileKeptAside(LearnerFile file, const std::string& keptAs, bool intactKept)
{
    const FileWords words = WordsFor(file);
    // With `intactKept` the message says the intact part was kept and the rest starts afresh;
    // otherwise it says only that the file starts afresh.
    Add(std::u16string(words.file) + u"已损坏，原文件已改名保存为：\n" + WholePath(keptAs) + u"\n" +
        (intactKept ? u"其中完好的部分已保留，其余" + std::u16string(words.afresh) : std::u16string(words.afresh)) +
        u"。");
}

void NoteDamagedFileLeftInPlace(LearnerFile file, const std::string& path, int error)
{
    const FileWords words = WordsFor(file);
    Add(std::u16string(words.file) + u"已损坏，且无法改名保存（" + ReasonFor(error) + u"）：\n" + WholePath(path) +
        u"\n该文件保持原样；本次的" + words.work + u"不会保存。");
}

void NoteFileUnreadable(LearnerFile file, const std::string& path, int error)
{
    const FileWords words = WordsFor(file);
    Add(u"无法读取" + std::u16string(words.file) + u"（" + ReasonFor(error) + u"）：\n" + WholePath(path) +
        u"\n该文件保持原样；本次的" + words.work + u"不会保存。");
}

void NoteFileNotWritable(LearnerFile file, const std::string& path, int error)
{
    // insert reports false for a file already in the set, so a second not-writable note for it in
    // this run is dropped.
    if (!g_toldNotWritable.insert(file).second) {
        return;
    }
    const FileWords words = WordsFor(file);
    Add(u"无法写入" + std::u16string(words.file) + u"（" + ReasonFor(error) + u"）：\n" + WholePath(path) +
        u"\n本次的" + words.work + u"不会保存，以前保存的内容不受影响。");
}

std::u16string TakeLearnerFileNotices()
{
    std::u16string text;
    for (const std::u16string& note : g_notes) {
        // Notes are separated by one blank line, with none before the first.
        text += text.empty() ? note : u"\n\n" + note;
    }
    g_notes.clear();
    return text;
}

void ResetLearnerFileNotices()
{
    g_notes.clear();
    g_toldNotWritable.clear();
}
