#include <climits>
#include <functional>
#include <memory>

#include "DialogControllerFixture.h"
#include "RecordingController.h"
#include "controllers/DialogParlController.h"
#include "controllers/DialogTestController.h"
#include "controllers/FreeParlController.h"
#include "controllers/KeySentenceController.h"
#include "controllers/KeySentenceTestController.h"
#include "controllers/NavigationController.h"
#include "events/EventSenders.h"

namespace {

// The dialog fixture's window: the pages it lacks do nothing, the counts are
// what is looked at.
using StoredCountTest = DialogControllerTest;

} // namespace

// A count at its limit in the progress file (a crafted file, or a very
// long life) stays there when the lesson is chosen or a mode starts once
// more: it never wraps to a negative count.
TEST_F(StoredCountTest, EveryCountOfAStartStaysAtItsLimit)
{
    struct Case {
        const char* what;
        int mode;
        int count;
        std::function<std::unique_ptr<IEventHandler>()> make;
    };
    const Case cases[] = {
        {"key-sentence practice", 3, progress::kKeySentenceStarts, [] { return std::make_unique<KeySentenceController>(); }},
        {"dialog training", 4, progress::kTrainingStarts, [] { return std::make_unique<DialogParlController>(); }},
        {"free dialog", 5, progress::kFreeDialogStarts, [] { return std::make_unique<FreeParlController>(); }},
        {"key-sentence test", 6, progress::kKeySentenceTestStarts,
         [] { return std::make_unique<KeySentenceTestController>(); }},
        {"dialog test", 7, progress::kDialogTestStarts, [] { return std::make_unique<DialogTestController>(); }},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        OpenLesson(1, 1);
        GetProgressStore()->PerLesson(item.count, 1) = INT_MAX;
        std::unique_ptr<IEventHandler> controller = item.make();
        Controllers[item.mode] = controller.get();
        SwitchMode(2, item.mode);
        EXPECT_EQ(GetProgressStore()->PerLesson(item.count, 1), INT_MAX);
        EXPECT_EQ(GetProgressStore()->PerLesson(progress::kLastMode, 1), item.mode);
        Controllers[item.mode]->Leave();
        Controllers[item.mode] = nullptr;
    }

    // The course list counts the lesson's openings.
    NavigationController navigation;
    RecordingController lessonMode(3);
    Controllers[2] = &navigation;
    Controllers[3] = &lessonMode;
    GetProgressStore()->PerLesson(progress::kLastMode, 1) = 3;
    GetProgressStore()->PerLesson(progress::kOpenCount, 1) = INT_MAX;
    SwitchMode(3, 2);
    SendSelectCourseEvent(0); // the list's first line, lesson 1
    EXPECT_EQ(CurrentMode, 3);
    EXPECT_EQ(GetProgressStore()->PerLesson(progress::kOpenCount, 1), INT_MAX);
    Controllers[2] = nullptr;
    Controllers[3] = nullptr;
}
