/*
 * Implements the two tick-driven text effects. Start resets an effect and records the start tick.
 * Each Tick adds the time since the previous tick to an elapsed total and advances one step once
 * that total passes the period, keeping the rest. Tick returns true only on the tick that
 * completes the effect. Held or finished effects ignore ticks.
 */
#include "pages/FreeParlEffects.h"

#include <algorithm>

void WordReveal::Start(const char16_t* text, std::uint32_t now)
{
    Clear();
    std::u16string word;
    // A null text gives no words.
    for (const char16_t* unit = text; unit != nullptr && *unit != u'\0'; ++unit) {
        if (*unit == u' ') {
            m_words.push_back(std::move(word));
            word.clear();
        } else {
            word.push_back(*unit);
        }
    }
    if (!word.empty()) {
        m_words.push_back(std::move(word));
    }
    // Elapsed time counts from here, so the first word needs more than kMsPerWord after Start.
    m_lastTick = now;
}

void WordReveal::Clear()
{
    m_revealed.clear();
    m_words.clear();
    m_elapsed = 0;
    m_held = false;
}

bool WordReveal::Tick(std::uint32_t now)
{
    if (m_held || m_words.empty()) {
        return false;
    }
    // The unsigned difference stays right when the tick count wraps.
    m_elapsed += static_cast<std::int32_t>(now - m_lastTick);
    m_lastTick = now;
    // Example with 200 ms ticks: 200 is not more than the period, so the first word shows at 400
    // ms. Each word after that shows 200 ms later, since 200 stays in m_elapsed.
    if (m_elapsed <= kMsPerWord) {
        return false;
    }
    m_elapsed -= kMsPerWord;
    if (!m_revealed.empty()) {
        m_revealed.push_back(u' ');
    }
    m_revealed += m_words.front();
    m_words.pop_front();
    return m_words.empty();
}

void HintFade::Start(const char16_t* text, std::uint32_t now)
{
    m_text = text != nullptr ? text : u"";
    m_red = m_green = m_blue = kStartGrey;
    m_elapsed = 0;
    m_held = false;
    m_lastTick = now;
}

void HintFade::Clear()
{
    m_text.clear();
    m_red = m_green = m_blue = kStartGrey;
    m_elapsed = 0;
    m_held = false;
}

bool HintFade::Tick(std::uint32_t now)
{
    if (m_held || Finished()) {
        return false;
    }
    m_elapsed += static_cast<std::int32_t>(now - m_lastTick);
    m_lastTick = now;
    if (m_elapsed <= kIntervalMs) {
        return false;
    }
    m_elapsed -= kIntervalMs;
    // Each channel stops at kFinalGrey. Starting at 217, 11 steps go 207, 197 … 117 and then clamp
    // to 112.
    m_red = std::max(m_red - kStep, kFinalGrey);
    m_green = std::max(m_green - kStep, kFinalGrey);
    m_blue = std::max(m_blue - kStep, kFinalGrey);
    return Finished();
}
