/*
 * Shows the amp model of each channel for one or two amps, and closes itself on Escape or a click
 * elsewhere. RefreshDeviceInfo copies the model names; Update asks for the amp blocks' data at a
 * set period while the pop-up is visible, and OnBlockData passes replies to ShowAmpChannels, which
 * writes the labels. Labels 0 to 3 belong to the first amp and 4 to 7 to the second, an order
 * LayoutLabels and ShowAmpChannels must share.
 */
#include "panels/AmpInfoPopup.h"

#include "device/OstraDeviceManager.h"
#include "device/OstraGlobalConfiguration.h"
#include "model/EffectManager.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"

namespace
{
constexpr uint16_t kAmp1 = 58, kAmp2 = 59;
constexpr int kHeaderWords = 6;     // the block data's header before the channel records
constexpr uint16_t kAmpTypeParam = 6; // the model parameter of the amp type

// The effect id sits in the low 16 bits of a cell; the upper bits are masked off before comparing.
bool OnGrid (const DEVICE_STATUS& status, uint16_t effectId)
{
    for (auto cell : status.cells)
        if ((cell & 0xFFFFu) == effectId)
            return true;
    return false;
}
} // namespace

AmpInfoPopup::AmpInfoPopup (const ComponentCommContext& context)
    : Z7ComponentComm (context), m_deviceManager (context.deviceManager), m_effectManager (context.effectManager)
{
    wakeOnRequest = &m_tickWake;
    for (auto& p : m_pending)
        p.timeoutMs = 3000;
    watchCounter.Add ((int16_t) kAmp1);
    watchCounter.Add ((int16_t) kAmp2);
    for (auto& label : m_labels)
    {
        label.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }
    setWantsKeyboardFocus (true);
    setBounds (452, 140, 533, 100);
    LayoutLabels();
}

AmpInfoPopup::~AmpInfoPopup()
{
    // The top-level component would otherwise keep a listener pointer to a deleted pop-up.
    StopListening();
}

void AmpInfoPopup::ReadSkin (SkinManager* skin)
{
    auto* root = skin != nullptr ? skin->GetSkinRoot() : nullptr;
    auto* e = root != nullptr ? root->getChildByName ("AmpInfoPopup") : nullptr;
    if (e == nullptr)
        return;
    if (e->hasAttribute ("bounds"))
        setBounds (ParseRectangle (e->getStringAttribute ("bounds")));
    m_designBounds = getBounds();
    m_backgroundColour = juce::Colour ((juce::uint32) e->getStringAttribute ("backgroundColor", "FFe7e7e7").getHexValue64());
    juce::Font font (16.0f);
    if (auto face = skin->GetFont (e->getStringAttribute ("font")))
        font = juce::Font (face);
    font.setHeight ((float) e->getDoubleAttribute ("fontSize", 16.0));
    const auto colourText = e->getStringAttribute ("fontColor", "black");
    // Text made up of hex digits alone is read as an ARGB number. The word black contains l and k,
    // so it is looked up as a colour name, and an unknown name gives black.
    const auto colour = colourText.containsOnly ("0123456789abcdefABCDEF") ? juce::Colour ((juce::uint32) colourText.getHexValue64())
                                                                            : juce::Colours::findColourForName (colourText, juce::Colours::black);
    m_xOffsetLabel1 = e->getIntAttribute ("xOffsetLabel1", 23);
    m_xOffsetLabel2 = e->getIntAttribute ("xOffsetLabel2", 278);
    for (auto& label : m_labels)
    {
        label.setFont (font);
        label.setColour (juce::Label::textColourId, colour);
        label.setBorderSize ({});
        label.setJustificationType (juce::Justification::centredLeft);
    }
    LayoutLabels();
}

void AmpInfoPopup::LayoutLabels()
{
    // At 533 by 100 a label is 266 wide and 25 high, so label 5, channel B of the second amp,
    // lands at x 278 and y 25.
    const int w = getWidth() / 2, h = getHeight() / 4;
    for (int i = 0; i < 8; ++i)
        m_labels[(size_t) i].setBounds (i < 4 ? m_xOffsetLabel1 : m_xOffsetLabel2, (i % 4) * h, w, h);
}

void AmpInfoPopup::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void AmpInfoPopup::RefreshDeviceInfo()
{
    // Cleared first, so that without a device or a definition no second amp is polled and no old
    // names are shown.
    m_secondAmp = false;
    m_hasAmpTypeDefinition = false;
    m_ampModelNames.clear();
    if (m_deviceManager != nullptr)
    {
        m_modelId = m_deviceManager->deviceInfo.modelId;
        m_secondAmp = m_deviceManager->effectsAvailable[kAmp2] != 0;
    }
    codec.m_modelId = m_modelId;
    if (m_effectManager == nullptr)
        return;
    // Amp 1's parameter 6 is the amp type's model parameter; its names are
    // copied so that no pointer into the definitions outlives this call.
    const juce::ScopedLock sl (m_effectManager->GetDefinitionsLock());
    if (auto* definition = m_effectManager->FindParamDefinition (kAmp1, kAmpTypeParam))
    {
        m_hasAmpTypeDefinition = true;
        m_ampModelNames = definition->GetValueNames();
    }
}

void AmpInfoPopup::OnBlockData (uint16_t blockId, const BLOCK_DUMP& dump, const juce::MemoryBlock&)
{
    ShowAmpChannels (blockId, dump.words);
}

// Replies for other blocks are ignored here, so OnBlockData need not filter. An empty array is
// valid and sets the four labels to Not Used, which is how Update shows an amp missing from the
// grid.
void AmpInfoPopup::ShowAmpChannels (int effectId, const juce::Array<uint32_t>& words)
{
    if (effectId != kAmp1 && effectId != kAmp2)
        return;
    const int column = effectId == kAmp1 ? 0 : 1;
    const juce::String prefix = column == 0 ? "Amp 1" : "Amp 2";
    m_pending[(size_t) column].pending = false;

    int k = 0;
    if (m_deviceManager != nullptr)
    {
        BLOCK_INFO info {};
        const juce::ScopedLock sl (m_deviceManager->blockLock);
        // k is the length of one channel record, taken from whichever amp block is found first. It
        // stays 0 when neither is, and the labels then read Not Used.
        if (m_deviceManager->GetBlockInfo (kAmp1, info) || m_deviceManager->GetBlockInfo (kAmp2, info))
            k = info.paramCount;
    }

    for (int j = 0; j < 4; ++j)
    {
        auto& label = m_labels[(size_t) (column * 4 + j)];
        juce::String text = prefix + ": Not Used";
        // With 100 words to a record the channels start at words 6, 106, 206 and 306. A dump of
        // 206 words therefore covers A and B and leaves C and D as Not Used.
        const juce::int64 position = kHeaderWords + (juce::int64) j * k;
        if (k >= 1 && position < words.size())
        {
            // The first word of a channel record is its model index; only an
            // index the names cover counts.
            const auto index = (juce::uint32) words[(int) position];
            text = m_hasAmpTypeDefinition && index < (juce::uint32) m_ampModelNames.size()
                       ? prefix + juce::String::formatted (": (%c) ", (char) ('A' + j)) + m_ampModelNames[(int) index]
                       : juce::String();
        }
        label.setText (text, juce::dontSendNotification);
    }
}

void AmpInfoPopup::Update()
{
    const auto now = Now();
    const int period = configuration != nullptr ? configuration->m_timings[OstraGlobalConfiguration::refreshPeriodD] : 0;
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 is 32. A period of 0, also used without a configuration, turns polling off.
    if (isVisible() && period != 0 && (juce::uint32) (now - m_lastPoll) > (juce::uint32) period)
    {
        m_lastPoll = now;
        DEVICE_STATUS status {};
        bool valid = false;
        if (m_deviceManager != nullptr)
        {
            // The status is copied under its lock and examined afterwards, so no request is made
            // while the lock is held.
            const juce::ScopedLock sl (m_deviceManager->statusLock);
            valid = m_deviceManager->statusValid;
            if (valid)
                status = m_deviceManager->status;
        }
        if (valid)
        {
            auto poll = [&] (uint16_t id, REFRESH_TRACKER& tracker) {
                if (! OnGrid (status, id))
                    ShowAmpChannels (id, {});
                else if (watchCounter.CheckPending ((int16_t) id, &tracker))
                {
                    tracker.pending = true;
                    tracker.requestTime = now;
                    RequestBlockData (id);
                }
            };
            poll (kAmp1, m_pending[0]);
            if (m_secondAmp)
                poll (kAmp2, m_pending[1]);
            watchCounter.ResetAll();
            RefreshWatchedParams();
        }
    }
}

void AmpInfoPopup::StopListening()
{
    if (auto* top = m_listenedTopLevel.get())
        top->removeMouseListener (this);
    m_listenedTopLevel = nullptr;
}

void AmpInfoPopup::visibilityChanged()
{
    // Removing the old listener first keeps a repeated show from leaving one behind on another
    // top-level component, and serves hiding as well.
    StopListening();
    if (isVisible())
    {
        m_shownTime = Now();
        if (auto* top = getTopLevelComponent(); top != nullptr && top != this)
        {
            top->addMouseListener (this, true);
            m_listenedTopLevel = top;
        }
        if (isShowing())
            grabKeyboardFocus();
    }
    for (auto id : { kAmp1, kAmp2 })
        if (auto* entry = watchCounter.FindEntry ((int16_t) id))
            entry->Reset();
}

void AmpInfoPopup::mouseDown (const juce::MouseEvent& e)
{
    if (! isVisible())
        return;
    auto* clicked = e.originalComponent;
    // A click inside the pop-up keeps it; the launcher toggles it by itself.
    if (clicked == this || isParentOf (clicked))
        return;
    // Within the first 10 ms a click is taken as part of the opening and does not close the
    // pop-up. Closing on a launcher click as well would let the launcher's own toggle open it
    // again at once.
    if ((juce::uint32) (Now() - m_shownTime) > 10 && (clicked == nullptr || clicked->getName() != launcherName))
        setVisible (false);
}

bool AmpInfoPopup::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        setVisible (false);
        return true;
    }
    return false;
}

void AmpInfoPopup::paint (juce::Graphics& g)
{
    g.fillAll (m_backgroundColour);
}
