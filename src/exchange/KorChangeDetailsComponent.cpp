/*
 * Builds the details pane from the skin's section and keeps it in step with the selected result.
 * The constructor creates just the widgets the skin names, so the other methods treat each widget
 * pointer as possibly null. Clicks on the action buttons are not carried out here: each is stored
 * as a reason and announced with a change message, and the listener then reads the reason back.
 * Choosing the audition target is the exception, handled inside the pane by a menu that updates
 * both the stored target and its label.
 */
#include "exchange/KorChangeDetailsComponent.h"

#include "skin/DialogService.h"
#include "skin/SkinManager.h"
#include "skin/SkinParsers.h"
#include "widgets/ORNCheckBox.h"
#include "widgets/ORNLabelComponent.h"
#include "widgets/ORNPaintedButton.h"
#include "widgets/SkinButtonFactory.h"
#include "widgets/SkinTextEditor.h"

namespace
{
// Must match the section name in the skin; without that section the pane stays empty.
constexpr const char* kSectionName = "KorChangeDetailsComponent";

juce::String Mark()
{
    // The drop-down mark, drawn by the target button's symbol font.
    return juce::String::charToString ((juce::juce_wchar) 0x00D6);
}

// Takes the owning pointer itself, so callers can pass a label the skin left out. Listeners of the
// label are not notified of the new text.
void SetLabel (const std::unique_ptr<ORNLabelComponent>& label, const juce::String& text)
{
    if (label != nullptr)
        label->setText (text, juce::dontSendNotification);
}
} // namespace

KorChangeDetailsComponent::KorChangeDetailsComponent (SkinManager* skin) : m_skin (skin)
{
    auto* section = m_skin != nullptr ? m_skin->FindSection (kSectionName, false) : nullptr;
    if (section == nullptr)
        return;
    using namespace SkinAttributes;

    // Records the bounds the widget has at this moment as its design bounds, so the widget must
    // already have its skin position when it gets here. Widgets that are not resizable components
    // are just added and shown.
    const auto place = [this] (juce::Component& c) {
        addAndMakeVisible (c);
        if (auto* r = dynamic_cast<ORNResizableComponent*> (&c))
            r->m_designBounds = c.getBounds();
    };
    // May return null, in which case nothing is registered or placed and the member stays null.
    // Painted buttons report through changeListenerCallback, unlike the drop-down button, which
    // reports through buttonClicked.
    const auto painted = [&] (const juce::XmlElement* e) {
        auto b = CreateSkinPaintedButton (m_skin, e);
        if (b != nullptr)
        {
            b->addChangeListener (this);
            place (*b);
        }
        return b;
    };
    const auto label = [&] (const juce::XmlElement* e) {
        WIDGET_PROPERTIES p;
        ORNLabelComponent::ReadProperties (m_skin, e, &p);
        auto l = ORNLabelComponent::Create (p);
        place (*l);
        return l;
    };
    const auto rectangle = [&] (const juce::XmlElement& e, juce::Rectangle<int>& r, juce::Colour& colour) {
        r = ParseRectangle (e.getStringAttribute ("bounds"));
        colour = Colour (e, "color", colour);
    };

    // Elements are matched by name and unknown names are skipped. Children are added in skin
    // order, so a later widget lies in front of an earlier one where they overlap. A repeated name
    // replaces the earlier widget, because assigning the owning pointer deletes it.
    for (auto* e : section->getChildWithTagNameIterator ("Widget"))
    {
        const auto name = e->getStringAttribute ("name");
        if (name == "btnPreviousPreset")
            m_btnPreviousPreset = painted (e);
        else if (name == "btnNextPreset")
            m_btnNextPreset = painted (e);
        else if (name == "labelSelectedItemIndex")
            m_labelSelectedItemIndex = label (e);
        else if (name == "labelAuditionTo")
            m_labelAuditionTo = label (e);
        else if (name == "btnAuditionTo")
        {
            m_btnAuditionTo = painted (e);
            // Labels count from 1 while the stored target counts from 0, so this text stands for
            // target 0.
            SetAuditionTargetLabel (1);
        }
        else if (name == "ddAuditionTo")
        {
            m_ddAuditionTo = CreateSkinButton (m_skin, e);
            if (m_ddAuditionTo != nullptr)
            {
                m_ddAuditionTo->addListener (this);
                place (*m_ddAuditionTo);
                SetAuditionTargetLabel (1);
            }
        }
        else if (name == "btnAudition")
            m_btnAudition = painted (e);
        else if (name == "autoAuditionCheckbox")
        {
            m_autoAuditionCheckbox = ORNCheckBox::CreateFromSkin (m_skin, e);
            if (m_autoAuditionCheckbox != nullptr)
                place (*m_autoAuditionCheckbox);
        }
        else if (name == "btnSaveToDisk")
            m_btnSaveToDisk = painted (e);
        else if (name == "btnSaveToDevice")
            m_btnSaveToDevice = painted (e);
        else if (name == "labelName")
            m_labelName = label (e);
        else if (name == "labelAuthor")
            m_labelAuthor = label (e);
        else if (name == "labelArtist")
            m_labelArtist = label (e);
        else if (name == "labelSong")
            m_labelSong = label (e);
        else if (name == "labelInstrument")
            m_labelInstrument = label (e);
        else if (name == "descriptionText")
        {
            m_descriptionText = CreateSkinTextEditor (m_skin, e, name);
            if (m_descriptionText != nullptr)
            {
                // Read-only rather than disabled, so a long description can still be scrolled. The
                // second argument of setMultiLine turns on word wrap.
                m_descriptionText->setReadOnly (true);
                m_descriptionText->setMultiLine (true, true);
                m_descriptionText->setCaretVisible (false);
                m_descriptionText->setScrollBarThickness (Int (*e, "scrollbarThickness"));
                place (*m_descriptionText);
            }
        }
        else if (name == "detailsDividerRect")
            rectangle (*e, m_dividerRect, m_dividerColor);
        else if (name == "detailsTopRect")
            rectangle (*e, m_topRect, m_topColor);
        else if (name == "detailsBottomRect")
        {
            rectangle (*e, m_bottomRect, m_bottomColor);
            m_cornerSize = (float) Real (*e, "cornerSize");
            m_outlineThickness = (float) Real (*e, "outlineThickness");
        }
    }
    // The gap between the editor's bottom and the panel's height, kept for FitToHeight. It is
    // taken after the loop because the skin may list the editor and the rectangle in either order.
    // With a panel 200 high and an editor ending at 190, the margin is 10.
    m_descriptionMargin = m_bottomRect.getHeight()
                          - (m_descriptionText != nullptr ? m_descriptionText->getBottom() : 0);
}

KorChangeDetailsComponent::~KorChangeDetailsComponent()
{
    if (m_ddAuditionTo != nullptr)
        m_ddAuditionTo->removeListener (this);
}

void KorChangeDetailsComponent::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
}

void KorChangeDetailsComponent::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == m_ddAuditionTo.get())
        ChooseAuditionTarget();
}

void KorChangeDetailsComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Clicks that arrive while the pane is disabled are dropped, not kept for later.
    if (! isEnabled())   // false too while a parent is disabled
        return;
    // A painted button can send change messages for other reasons too, so the sender alone is not
    // enough: only an activation counts as a click. The null test comes first because the skin may
    // have left the button out.
    const auto clicked = [source] (const std::unique_ptr<ORNPaintedButton>& b) {
        return b != nullptr && source == static_cast<juce::ChangeBroadcaster*> (b.get())
               && b->GetNotifyReason() == kNotifyActivated;
    };
    if (clicked (m_btnPreviousPreset))
        SetChangeNotice (noticePrevious);
    else if (clicked (m_btnNextPreset))
        SetChangeNotice (noticeNext);
    else if (clicked (m_btnAudition))
        SetChangeNotice (noticeAudition);
    else if (clicked (m_btnSaveToDisk))
        SetChangeNotice (noticeSaveToDisk);
    else if (clicked (m_btnSaveToDevice))
        SetChangeNotice (noticeSaveToDevice);
    else if (clicked (m_btnAuditionTo))
        ChooseAuditionTarget();
}

void KorChangeDetailsComponent::paint (juce::Graphics& g)
{
    g.setColour (m_topColor);
    g.fillRect (m_topRect);
    g.setColour (m_bottomColor);
    // The outline is centred on the rectangle's edge and has the fill's colour, so it widens the
    // panel by half its thickness: a thickness of 2 adds 1 on each side.
    g.drawRoundedRectangle (m_bottomRect.toFloat(), m_cornerSize, m_outlineThickness);
    g.fillRoundedRectangle (m_bottomRect.toFloat(), m_cornerSize);
    // Drawn last, so the divider stays visible where it crosses the other two areas.
    g.setColour (m_dividerColor);
    g.fillRect (m_dividerRect);
}

void KorChangeDetailsComponent::ShowDetails (const KorChangeProtocol::SEARCH_RESULT* r, int tab)
{
    // Without a result or with an unknown tab, the previous text stays; emptying the pane takes
    // ClearDetails.
    if (r == nullptr || (tab != 0 && tab != 1))
        return;
    const auto yesNo = [] (bool b) { return juce::String (b ? "Y" : "N"); };
    SetLabel (m_labelName, r->name);
    SetLabel (m_labelAuthor, "Author: " + r->author);
    // Both kinds share the same three labels: tab 0 fills them with preset fields, tab 1 with cab
    // fields. A change to one branch needs its counterpart in the other, or text of the previous
    // kind would remain.
    if (tab == 0)
    {
        SetLabel (m_labelArtist, "Band/Artist/Player: " + r->artist);
        SetLabel (m_labelSong, "Song: " + r->song);
        SetLabel (m_labelInstrument, "Instrument: " + r->instrument);
    }
    else
    {
        SetLabel (m_labelArtist, "Type: " + r->cabtype);
        SetLabel (m_labelSong, "Finepoint: " + yesNo (r->finepoint));
        SetLabel (m_labelInstrument, "Echoprint of a live amp/cab: " + yesNo (r->live));
    }
    if (m_descriptionText != nullptr)
        m_descriptionText->setText ("Description: " + r->description, juce::dontSendNotification);
}

void KorChangeDetailsComponent::ClearDetails()
{
    // The captions are part of each label's text, so they vanish along with the values.
    for (auto* l : { &m_labelName, &m_labelAuthor, &m_labelArtist, &m_labelSong, &m_labelInstrument })
        SetLabel (*l, {});
    if (m_descriptionText != nullptr)
        m_descriptionText->setText ({}, juce::dontSendNotification);
}

void KorChangeDetailsComponent::ShowAuditionTarget (bool show)
{
    // The casts give the three pointers one common type, which the braced list needs for the loop.
    for (juce::Component* c : { (juce::Component*) m_labelAuditionTo.get(), (juce::Component*) m_btnAuditionTo.get(),
                                (juce::Component*) m_ddAuditionTo.get() })
        if (c != nullptr)
            c->setVisible (show);
}

void KorChangeDetailsComponent::ChooseAuditionTarget()
{
    // The menu opens at the painted button when the skin has one, otherwise at the drop-down
    // button.
    juce::Component* anchor = m_btnAuditionTo != nullptr ? (juce::Component*) m_btnAuditionTo.get()
                                                         : (juce::Component*) m_ddAuditionTo.get();
    if (anchor == nullptr)
        return;
    juce::PopupMenu menu;
    // Item ids start at 1 because a JUCE menu returns 0 when it is dismissed.
    for (int i = 1; i <= m_auditionTargetCount; ++i)
        menu.addItem (i, juce::String::formatted ("Scratchpad %d", i));
    const int chosen = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withTargetComponent (anchor));
    // A dismissed menu leaves both label and target unchanged. Choosing "Scratchpad 3" returns 3,
    // shows 3 in the label and stores target 2.
    if (chosen > 0)
    {
        SetAuditionTargetLabel (chosen);
        m_auditionTarget = (uint16_t) (chosen - 1);
    }
}

void KorChangeDetailsComponent::SetAuditionTargetLabel (int n)
{
    const auto text = "Scratchpad " + juce::String (n);
    // The painted button carries the drop-down mark inside its text, so the comparison must
    // include the mark too; otherwise the texts would never match and each call would repaint.
    if (m_btnAuditionTo != nullptr && m_btnAuditionTo->GetParamName() != text + " " + Mark())
    {
        m_btnAuditionTo->SetParamName (text + " " + Mark());
        m_btnAuditionTo->repaint();
    }
    if (m_ddAuditionTo != nullptr && m_ddAuditionTo->getButtonText() != text)
        m_ddAuditionTo->SetText (text);
}

void KorChangeDetailsComponent::SetChangeNotice (int reason)
{
    {
        // The reason is stored before the message goes out, so the listener finds it in place.
        // JUCE delivers change messages later and merges those still pending: two notices in quick
        // succession can reach the listener as one callback, which reads the second reason. The
        // lock covers just the field and is released before sending.
        const juce::ScopedLock lock (m_noticeLock);
        m_reason = reason;
    }
    sendChangeMessage();
}

int KorChangeDetailsComponent::GetChangeNotice() const
{
    const juce::ScopedLock lock (m_noticeLock);
    return m_reason;
}

void KorChangeDetailsComponent::FitToHeight (int height)
{
    m_bottomRect.setHeight (height);
    // Keeps the editor's top and its bottom margin and lets its height take up the change. With
    // the editor at y 60 and a margin of 10, a height of 300 gives 300 - 60 - 10 = 230. A panel
    // too short for both gives 0 instead of a negative height.
    if (m_descriptionText != nullptr)
        m_descriptionText->setSize (m_descriptionText->getWidth(),
                                    juce::jmax (0, height - m_descriptionText->getY() - m_descriptionMargin));
    repaint();
}

void KorChangeDetailsComponent::SetPositionText (const juce::String& text)
{
    SetLabel (m_labelSelectedItemIndex, text);
}

juce::String KorChangeDetailsComponent::GetPositionText() const
{
    // Reads as empty when the skin has no position label.
    return m_labelSelectedItemIndex != nullptr ? m_labelSelectedItemIndex->getText() : juce::String();
}

bool KorChangeDetailsComponent::IsAutoAuditionTicked() const
{
    // A skin without the checkbox counts as unticked.
    return m_autoAuditionCheckbox != nullptr && m_autoAuditionCheckbox->getToggleState();
}

void KorChangeDetailsComponent::SetButtonsEnabled (bool enabled)
{
    // Switches the controls one by one; the pane itself, its labels and the description keep their
    // state, so the text stays readable and scrollable meanwhile. A new action widget has to be
    // added to this list to follow the others.
    for (juce::Component* c : { (juce::Component*) m_btnPreviousPreset.get(), (juce::Component*) m_btnNextPreset.get(),
                                (juce::Component*) m_btnAuditionTo.get(), (juce::Component*) m_ddAuditionTo.get(),
                                (juce::Component*) m_btnAudition.get(), (juce::Component*) m_btnSaveToDisk.get(),
                                (juce::Component*) m_btnSaveToDevice.get(), (juce::Component*) m_autoAuditionCheckbox.get() })
        if (c != nullptr)
            c->setEnabled (enabled);
}
