#pragma once

#include "pages/DialogTestWnd.h"
#include "pages/DialogTrainingWnd.h"
#include "pages/FreeParlWnd.h"
#include "pages/KeySentenceTestWnd.h"
#include "pages/KeySentenceWnd.h"
#include "pages/ListWindowBase.h"
#include "pages/SelectCourseWnd.h"

// The list pages as the main frame drives them: each page's header has its
// layout entry, which the main frame calls to measure it, and the
// operations the main frame calls.
