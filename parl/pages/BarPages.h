#pragma once

// The bars and small pages of the main window.
#include "pages/SelectDialogView.h"
#include "pages/StateView.h"
#include "pages/TestButtonWnd.h"
#include "pages/TitleView.h"
#include "pages/ToolbarView.h"
#include "pages/WelcomeWnd.h"
