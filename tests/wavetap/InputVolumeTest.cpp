/*
 * Tests how a mixer is found and how the input volume is set and read, using FakeMixer in place of
 * a system mixer. LookUpMixer fills a MixerRecord with the selected source, the first microphone
 * source and the selected source's volume control. It refuses a null mixer or a selector with more
 * than twenty items. A handle uses that record for audioin_GetVolume and audioin_SetVolume only
 * when mixerAvailable is set.
 */
#include <map>

#include "CaptureFixture.h"

namespace {

// A mixer with one wave-in destination whose selector lists `items`
// sources; item 0 is a microphone. VOLUME controls keep what is written,
// 16 bits wide.
class FakeMixer : public platform::CaptureMixer {
public:
    // items sets how many sources the selector lists, and selected gives one flag per item.
    FakeMixer(int items, std::vector<bool> selected) : m_items(items), m_selected(std::move(selected)) {}

    // Two destinations: index 0 is playback and index 1 is the capture destination with line id 2.
    // Destination fails for any index of 2 or more.
    int DestinationCount() override { return 2; }
    bool Destination(int index, platform::MixerLine& line) override
    {
        line = index == 0 ? platform::MixerLine{1, platform::MixerLineType::OtherDestination, "Playback"}
                          : platform::MixerLine{2, platform::MixerLineType::WaveInDestination, "Capture"};
        return index < 2;
    }
    bool Line(int lineId, platform::MixerLine& line) override
    {
        line = platform::MixerLine{lineId, platform::MixerLineType::OtherSource, "source"};
        return true;
    }
    bool Controls(int lineId, std::vector<platform::MixerControl>& controls) override
    {
        controls.clear();
        if (lineId == 2) {
            controls.push_back({1, platform::MixerControlType::Mux, m_items});
        } else {
            controls.push_back({lineId, platform::MixerControlType::Volume, 0});
        }
        return true;
    }
    bool MuxSelection(const platform::MixerControl&, std::vector<bool>& selected) override
    {
        selected = m_selected;
        return true;
    }
    bool MuxItems(const platform::MixerControl& mux, std::vector<platform::MixerLine>& items) override
    {
        items.clear();
        for (int item = 0; item < mux.itemCount; ++item) {
            items.push_back({100 + item,
                             item == 0 ? platform::MixerLineType::MicrophoneSource : platform::MixerLineType::OtherSource,
                             "source"});
        }
        return true;
    }
    bool ReadVolume(const platform::MixerControl& volume, std::uint32_t& value) override
    {
        // An id that was never written reads as 0 through the map's default.
        value = m_values[volume.id];
        return true;
    }
    bool WriteVolume(const platform::MixerControl& volume, std::uint32_t value) override
    {
        // Only the low 16 bits are stored. For example, 70000 & 0xFFFF = 4464.
        m_values[volume.id] = value & 0xFFFF;
        return true;
    }

    std::map<int, std::uint32_t> m_values;

private:
    int m_items;
    std::vector<bool> m_selected;
};

} // namespace

// The limit is exactly twenty: 21 items fail and 20 pass.
TEST(InputVolumeLookUp, ASelectorWithMoreThanTwentySourcesMakesTheMixerUnavailable)
{
    MixerRecord record;
    EXPECT_FALSE(LookUpMixer(std::make_shared<FakeMixer>(21, std::vector<bool>(21, false)), record));
    EXPECT_TRUE(LookUpMixer(std::make_shared<FakeMixer>(20, std::vector<bool>(20, false)), record));
    EXPECT_FALSE(LookUpMixer(nullptr, record));
}

TEST(InputVolumeLookUp, TheLastSelectedSourceCountsAndTheFirstMicrophoneIsFound)
{
    MixerRecord record;
    ASSERT_TRUE(LookUpMixer(std::make_shared<FakeMixer>(4, std::vector<bool>{false, true, false, true}), record));
    EXPECT_EQ(record.selectedSource, 3);
    EXPECT_EQ(record.microphoneSource, 0);
    EXPECT_TRUE(record.selectedVolume.found);
    EXPECT_EQ(record.selectedVolume.control.id, 103);
}

// The fixture's device has no mixer, so both volume calls are refused, while capture still
// delivers frames.
TEST_F(CaptureFixture, WithoutAMixerTheVolumeIsUnavailable)
{
    Open();
    EXPECT_EQ(handle->mixerAvailable, 0);
    int volume = 0;
    EXPECT_EQ(audioin_GetVolume(handle, &volume), AUDIOIN_ERROR_STATE);
    EXPECT_EQ(audioin_SetVolume(handle, 1000), AUDIOIN_ERROR_STATE);
    ASSERT_EQ(audioin_Start(handle), AUDIOIN_OK);
    EXPECT_EQ(ReadFrame(), 1); // capture works all the same
}

// The mixer is installed by hand, with item 2 selected, so the volume lives in control 102. A
// value of 70000 gives ERROR_VOLUME, yet its low 16 bits, 4464, are written and read back.
TEST_F(CaptureFixture, TheVolumeOfTheSelectedSourceIsSetAndReadBack)
{
    Open();
    auto mixer = std::make_shared<FakeMixer>(3, std::vector<bool>{false, false, true});
    ASSERT_TRUE(LookUpMixer(mixer, handle->mixer));
    handle->mixerAvailable = 1;

    EXPECT_EQ(audioin_SetVolume(handle, 30000), AUDIOIN_OK);
    EXPECT_EQ(mixer->m_values[102], 30000u);
    int volume = 0;
    EXPECT_EQ(audioin_GetVolume(handle, &volume), AUDIOIN_OK);
    EXPECT_EQ(volume, 30000);

    EXPECT_EQ(audioin_SetVolume(handle, 70000), AUDIOIN_ERROR_VOLUME);
    EXPECT_EQ(mixer->m_values[102], 4464u); // the low 16 bits
    EXPECT_EQ(audioin_GetVolume(handle, &volume), AUDIOIN_OK);
    EXPECT_EQ(volume, 4464);
}
