/*
 * Holds a verdict text and its colour, which Step moves towards light grey by five per channel,
 * clamped, until every channel is 217.
 */
#include "pages/ResultFade.h"

#include <algorithm>

void ResultFade::Start(const char16_t* text, bool passed)
{
    m_text = text != nullptr ? text : u"";
    const COLORREF start = passed ? kPassStart : kFailStart;
    m_red = GetRValue(start);
    m_green = GetGValue(start);
    m_blue = GetBValue(start);
    m_shown = true;
}

bool ResultFade::Step()
{
    // From 127 or 0, the 44th step gives at least 220, which is clamped to 217; the 43rd step
    // still leaves 215.
    m_red = std::min(m_red + kStep, kEnd);
    m_green = std::min(m_green + kStep, kEnd);
    m_blue = std::min(m_blue + kStep, kEnd);
    return m_red == kEnd && m_green == kEnd && m_blue == kEnd;
}

void ResultFade::Clear()
{
    m_text.clear();
    m_red = m_green = m_blue = 0;
    m_shown = false;
}
