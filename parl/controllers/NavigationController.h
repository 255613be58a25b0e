#pragma once

#include <cstdint>

#include "data/CourseListFile.h"
#include "events/IEventHandler.h"

// Mode 2: the course list. It keeps a recognition running in the context
// "public" while the list is shown (what it hears is not used) and opens the
// lesson the learner picks in the mode last used in it.
class NavigationController : public IEventHandler {
public:
    void OnStart(const StartEvent& event) override;
    void OnAsrEnd(const AsrEndEvent& event) override;
    void OnSelectCourse(const SelectCourseEvent& event) override;
    void Leave() override;
    int GetModeId() const override;

    // A recognition that ends sooner than this after it started is followed
    // by a pause of this length before the next one, so a failing engine
    // cannot keep the GUI thread busy.
    static constexpr unsigned kQuickEndMs = 1000;

    void StartListening();

private:
    void TellCourseListProblemOnce(CourseListResult result);

    std::uint64_t m_listeningSince = 0;
    bool m_courseListProblemTold = false;
};

// Timer of the main window that restarts the course list's recognition after
// a pause.
inline constexpr unsigned long TIMER_COURSE_LIST_RESTART = 6025;
