/*
 * Opens a lesson file by mapping it and checks the whole image before any pointer into it is
 * handed out. LessonImageChecker walks the header, the record counts, the byte offset of the text
 * pool and every text position and sound name in the records. It accepts positions only where a
 * NUL follows them inside the pool, so reading any accepted text up to its NUL stays inside the
 * mapping. LessonData::Load maps the file through MapLessonFile, runs the checker, sets header,
 * keyRecords, lineRecords and pool at the same offsets the checker used, and then indexes the
 * dialogs. One process-wide LessonData is created by GetLessonData and deleted by
 * ReleaseLessonData.
 */
#include "data/LessonData.h"

#include <cstdio>
#include <cstring>

#include "platform/Paths.h"
#include "platform/Text.h"

namespace {

LessonData* g_lessonData = nullptr;

// The key-sentence records start right after the header, at byte 4108.
constexpr std::size_t kRecordsOffset = sizeof(LessonHeader);

class LessonImageChecker {
public:
    LessonImageChecker(const std::byte* view, std::size_t size) : m_view(view), m_size(size) {}

    bool Check(std::string& reason)
    {
        // Checked first, so the header copy below never reads past the image.
        if (m_size < kRecordsOffset) {
            reason = "the file is shorter than its header";
            return false;
        }
        LessonHeader header;
        std::memcpy(&header, m_view, sizeof header);
        // Each title must have a NUL inside its 1024 units, or a reader of the title would run
        // into the next field.
        if (!TitleTerminated(header.title1) || !TitleTerminated(header.title2)) {
            reason = "a title is not terminated";
            return false;
        }
        if (!InRange(header.lessonNumber, 1, kLargestLessonNumber)) {
            reason = "the lesson number is out of range";
            return false;
        }
        // The bounds on the counts keep the offset below small: at most 4108 + 100000 * 36 +
        // 100000 * 24 = 6004108 bytes. It is still computed in 64 bits.
        if (!InRange(header.keySentenceCount, 0, kLargestRecordCount) ||
            !InRange(header.dialogLineCount, 0, kLargestRecordCount)) {
            reason = "a record count is out of range";
            return false;
        }
        const std::uint64_t poolOffset = kRecordsOffset +
                                         std::uint64_t(header.keySentenceCount) * sizeof(KeySentenceRecord) +
                                         std::uint64_t(header.dialogLineCount) * sizeof(DialogLineRecord);
        // An offset equal to the size is allowed. The pool is then empty, no NUL exists, and any
        // record with a text fails below, so only a lesson with no records passes.
        if (poolOffset > m_size) {
            reason = "the records run past the end of the file";
            return false;
        }
        m_pool = reinterpret_cast<const char16_t*>(m_view + poolOffset);
        // Whole units only: an odd trailing byte is not part of the pool.
        m_poolUnits = (m_size - poolOffset) / sizeof(char16_t);
        FindLastTerminator();

        const auto* keys = reinterpret_cast<const KeySentenceRecord*>(m_view + kRecordsOffset);
        for (int index = 0; index < header.keySentenceCount; ++index) {
            const KeySentenceRecord& record = keys[index];
            // The || short-circuits, so SoundNameIsPlain only runs once every position, the sound
            // included, has passed TextsFit.
            if (!TextsFit({record.english, record.hint, record.chinese, record.recognition, record.sound}) ||
                !SoundNameIsPlain(record.sound) || !InRange(record.msPerChar, 0, kLargestMsPerChar) ||
                !InRange(record.number, 0, kLargestSentenceNumber) ||
                !InRange(record.sortKey, 0, kLargestSentenceNumber)) {
                reason = "key sentence " + std::to_string(index) + " is damaged";
                return false;
            }
        }
        const auto* lines = reinterpret_cast<const DialogLineRecord*>(
            m_view + kRecordsOffset + std::size_t(header.keySentenceCount) * sizeof(KeySentenceRecord));
        for (int index = 0; index < header.dialogLineCount; ++index) {
            const DialogLineRecord& record = lines[index];
            // An end marker's other fields are never read, so they are not checked.
            if (record.english == kDialogEndMarker) {
                continue;
            }
            if (!TextsFit({record.english, record.chinese, record.recognition, record.sound}) ||
                !SoundNameIsPlain(record.sound) || !InRange(record.msPerChar, 0, kLargestMsPerChar)) {
                reason = "dialog line " + std::to_string(index) + " is damaged";
                return false;
            }
        }
        return true;
    }

private:
    static bool InRange(std::int32_t value, int lowest, int highest) { return value >= lowest && value <= highest; }

    static bool TitleTerminated(const char16_t* title)
    {
        // The length is bounded by the array size; a result equal to 1024 means no NUL was found.
        return platform::Utf16Length(title, kLessonTitleUnits) < static_cast<std::size_t>(kLessonTitleUnits);
    }

    // Finds the last NUL in the pool by scanning back from its end; -1 when the pool has none.
    void FindLastTerminator()
    {
        m_lastTerminator = -1;
        for (std::size_t unit = m_poolUnits; unit > 0; --unit) {
            char16_t value;
            // Each unit is copied out with memcpy instead of being read through the pointer.
            std::memcpy(&value, m_pool + unit - 1, sizeof value);
            if (value == u'\0') {
                m_lastTerminator = static_cast<std::int64_t>(unit - 1);
                return;
            }
        }
    }

    // A text is readable when it starts inside the pool and some NUL follows it.
    bool TextFits(std::int32_t position) const
    {
        // If the position is at or before the last NUL, a NUL follows it inside the pool. With
        // pool units "a", NUL, "b" the last NUL is unit 1, so position 2 is refused because
        // nothing ends it.
        return position >= 0 && static_cast<std::int64_t>(position) <= m_lastTerminator;
    }

    bool TextsFit(std::initializer_list<std::int32_t> positions) const
    {
        for (std::int32_t position : positions) {
            if (!TextFits(position)) {
                return false;
            }
        }
        return true;
    }

    // Sound names become file names in a folder of their own.
    bool SoundNameIsPlain(std::int32_t position) const
    {
        const char16_t* text = m_pool + position;
        // The bound is the number of units left after the position, which TextsFit already showed
        // to be more than zero.
        const std::size_t length = platform::Utf16Length(text, m_poolUnits - static_cast<std::size_t>(position));
        return platform::IsPlainFileName(platform::Utf16ToUtf8(std::u16string_view(text, length)));
    }

    const std::byte* m_view;
    std::size_t m_size;
    const char16_t* m_pool = nullptr;
    std::size_t m_poolUnits = 0;
    std::int64_t m_lastTerminator = -1;
};

} // namespace

bool ValidateLessonImage(const std::byte* view, std::size_t size, std::string& reason)
{
    return LessonImageChecker(view, size).Check(reason);
}

LessonData* GetLessonData()
{
    if (g_lessonData == nullptr) {
        // Stays null if allocation fails, and callers then get nullptr.
        g_lessonData = new (std::nothrow) LessonData;
    }
    return g_lessonData;
}

void ReleaseLessonData()
{
    if (g_lessonData != nullptr) {
        // Unload is also run by the destructor; here it runs before the delete.
        g_lessonData->Unload();
        delete g_lessonData;
        g_lessonData = nullptr;
    }
}

LessonData::~LessonData()
{
    Unload();
}

LessonLoadResult LessonData::Load(int lesson)
{
    // The open lesson is returned as is, without remapping; any other lesson is unmapped first, so
    // a failed load leaves none open.
    if (header != nullptr) {
        if (header->lessonNumber == lesson) {
            return LessonLoadResult::Ok;
        }
        Unload();
    }
    m_lastError.clear();
    char path[260];
    std::snprintf(path, sizeof path, "../data/zel_%d.bin", lesson);
    const std::byte* view = MapLessonFile(lesson);
    // A file over the size limit is reported as Damaged below rather than Unreadable, so it gets
    // the reinstall message.
    const bool tooLarge = m_mapError == platform::MapError::TooLarge;
    if (!m_file.IsOpen() && !tooLarge) {
        // MapLessonFile has already set the learner's message for these two results.
        return m_mapError == platform::MapError::NotFound ? LessonLoadResult::Missing : LessonLoadResult::Unreadable;
    }
    std::string reason = tooLarge ? "larger than a lesson file may be" : "";
    // When `view` is null the check is skipped by short-circuit, so Size() is not read from a file
    // that failed to open.
    if (view == nullptr || !ValidateLessonImage(view, m_file.Size(), reason)) {
        // Replaces any message MapLessonFile set, so a file over the size limit also gets the
        // reinstall message.
        m_lastError = u"第" + platform::ToUtf16(lesson) + u"课的课程文件已损坏，请重新安装。";
        std::fprintf(stderr, "Lesson file %s refused: %s\n", path, reason.empty() ? "empty" : reason.c_str());
        // Closing here leaves no lesson open, since `header` is still null.
        m_file.Close();
        return LessonLoadResult::Damaged;
    }
    // The same layout the checker walked: header, key records, dialog line records, pool, each
    // starting where the one before ends.
    header = reinterpret_cast<const LessonHeader*>(view);
    keyRecords = reinterpret_cast<const KeySentenceRecord*>(view + kRecordsOffset);
    lineRecords = reinterpret_cast<const DialogLineRecord*>(reinterpret_cast<const std::byte*>(keyRecords) +
                                                            std::size_t(header->keySentenceCount) *
                                                                sizeof(KeySentenceRecord));
    pool = reinterpret_cast<const char16_t*>(reinterpret_cast<const std::byte*>(lineRecords) +
                                             std::size_t(header->dialogLineCount) * sizeof(DialogLineRecord));
    // Must come after lineRecords and header are set, since it reads both.
    IndexDialogs();
    return LessonLoadResult::Ok;
}

const std::byte* LessonData::MapLessonFile(int lesson)
{
    char path[260];
    std::snprintf(path, sizeof path, "../data/zel_%d.bin", lesson);
    // Opened exclusively, which is why a lesson file held by another opener loads as Unreadable.
    m_mapError = m_file.Open(path, platform::MapAccess::ReadOnly, platform::MapSharing::Exclusive, kLargestLessonFile);
    if (m_mapError != platform::MapError::None) {
        m_lastError = m_mapError == platform::MapError::NotFound
                          ? u"找不到第" + platform::ToUtf16(lesson) + u"课的课程文件，请重新安装。"
                          : u"无法打开第" + platform::ToUtf16(lesson) + u"课的课程文件。";
        return nullptr;
    }
    return m_file.Data();
}

void LessonData::IndexDialogs()
{
    dialogCount = 0;
    int start = 0;
    // Each end marker closes a dialog that began after the previous marker. English fields [a, b,
    // -1, c, -1] give firstLines {0, 3} and dialogCount 2. Lines after the last marker belong to
    // no dialog.
    for (int line = 0; line < header->dialogLineCount; ++line) {
        if (lineRecords[line].english != kDialogEndMarker) {
            continue;
        }
        // Dialogs past the fifth are still passed over, so `start` stays right, but they are not
        // indexed.
        if (dialogCount < kMaxIndexedDialogs) {
            firstLines[dialogCount] = start;
            ++dialogCount;
        }
        start = line + 1;
    }
}

int LessonData::FirstLineOfDialog(int dialogNumber) const
{
    if (dialogNumber < 1 || dialogNumber > dialogCount) {
        return -1;
    }
    // Dialog numbers are 1-based; index 0 of firstLines holds dialog 1.
    return firstLines[dialogNumber - 1];
}

void LessonData::Unload()
{
    // The mapping goes first; every pointer into it is then cleared, so IsOpen() turns false.
    m_file.Close();
    header = nullptr;
    keyRecords = nullptr;
    lineRecords = nullptr;
    pool = nullptr;
    dialogCount = 0;
    for (int& first : firstLines) {
        first = 0;
    }
}
