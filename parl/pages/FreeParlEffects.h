#pragma once

// The timed text effects of the free-dialog page: the word reveal of the
// partner line and the hint fade (its result fade is the lists' common
// ResultFade). Plain state machines
// driven by the page's timers, so they can be checked without a window.

#include <cstdint>
#include <deque>
#include <string>

// The word-by-word reveal of the free-dialog partner line. Time is given in
// tick counts (milliseconds); a tick adds the time since the previous one
// and reveals at most one word once more than the word period has gathered.
// Whole words are kept: no length limit. GUI thread.
class WordReveal {
public:
    static constexpr std::int32_t kMsPerWord = 200;

    // Splits `text` at every space: each space ends a word, an empty one
    // too (two spaces in a row reveal as two spaces); the last word counts
    // when it is not empty. The reveal starts from `now` with nothing shown.
    void Start(const char16_t* text, std::uint32_t now);
    // Nothing left to reveal, nothing revealed.
    void Clear();
    // Ticks change nothing until the next Start.
    void Hold() { m_held = true; }

    // True when this tick revealed the last word.
    bool Tick(std::uint32_t now);

    const std::u16string& Revealed() const { return m_revealed; }
    bool WordsLeft() const { return !m_words.empty(); }
    bool Held() const { return m_held; }

private:
    std::u16string m_revealed;
    std::deque<std::u16string> m_words;
    std::int32_t m_elapsed = 0;
    std::uint32_t m_lastTick = 0;
    bool m_held = false;
};

// The hint fade: the hint text darkens from light grey, 10 per channel about
// every 100 ms, to its final grey, and stays there. GUI thread.
class HintFade {
public:
    static constexpr std::int32_t kStartGrey = 217;
    static constexpr std::int32_t kFinalGrey = 112;
    static constexpr std::int32_t kStep = 10;
    static constexpr std::int32_t kIntervalMs = 100;

    void Start(const char16_t* text, std::uint32_t now);
    // No hint text; the colour is that of a new fade.
    void Clear();
    void Hold() { m_held = true; }

    // True when this tick reached the final grey.
    bool Tick(std::uint32_t now);

    const std::u16string& Text() const { return m_text; }
    std::int32_t Red() const { return m_red; }
    std::int32_t Green() const { return m_green; }
    std::int32_t Blue() const { return m_blue; }
    bool Held() const { return m_held; }

private:
    bool Finished() const { return m_red <= kFinalGrey && m_green <= kFinalGrey && m_blue <= kFinalGrey; }

    std::u16string m_text;
    std::int32_t m_red = kStartGrey;
    std::int32_t m_green = kStartGrey;
    std::int32_t m_blue = kStartGrey;
    std::int32_t m_elapsed = 0;
    std::uint32_t m_lastTick = 0;
    bool m_held = false;
};
