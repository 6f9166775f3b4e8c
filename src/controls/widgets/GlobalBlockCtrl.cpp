#include "controls/widgets/GlobalBlockCtrl.h"

#include "controls/widgets/Z7ReadoutCtrl.h"
#include "skin/DialogService.h"
#include "skin/SkinParsers.h"

GlobalBlockCtrl::~GlobalBlockCtrl()
{
    m_caption.reset();
    m_value.reset();
}

void GlobalBlockCtrl::ReadProperties (const SkinManager* skin, const juce::XmlElement* element, BLOCK_HEADER_PROPERTIES* p)
{
    SkinAttributes::ReadCompound (skin, element, p, [skin, p] (const juce::String& name, const juce::XmlElement* child) {
        if (name == "label")
            ORNLabelComponent::ReadProperties (skin, child, &p->label);
        else if (name == "labelValue")
            ORNLabelComponent::ReadProperties (skin, child, &p->labelValue);
        else if (name == "field")
            ReadRectShapeProperties (child, &p->field);
    });
}

std::unique_ptr<GlobalBlockCtrl> GlobalBlockCtrl::Create (const BLOCK_HEADER_PROPERTIES& p)
{
    auto c = std::make_unique<GlobalBlockCtrl>();
    c->setWantsKeyboardFocus (true);
    c->setBounds (p.bounds);
    c->m_field = p.field;
    c->repaint();
    c->m_caption = ORNLabelComponent::Create (p.label);
    c->m_value = ORNLabelComponent::Create (p.labelValue);
    for (auto* label : { c->m_caption.get(), c->m_value.get() })
    {
        label->addMouseListener (c.get(), true);
        c->addAndMakeVisible (*label);
    }
    return c;
}

int32_t GlobalBlockCtrl::GetResult (uint16_t& index) const
{
    const juce::ScopedLock sl (m_resultLock);
    index = m_lastIndex;
    return m_lastAction;
}

void GlobalBlockCtrl::StoreResult (int32_t action, uint16_t index)
{
    {
        const juce::ScopedLock sl (m_resultLock);
        m_lastAction = action;
        m_lastIndex = index;
    }
    if (action != 0)
        sendChangeMessage();
}

void GlobalBlockCtrl::ShowMenu()
{
    juce::PopupMenu link, linkAndLoad, load, menu;
    for (int i = 0; i < 8; ++i)
    {
        const juce::String text (i + 1);
        link.addItem (i * 65536 + resultLink, text, true);
        linkAndLoad.addItem (i * 65536 + resultLinkAndLoad, text, m_globalBlockAvailable[(size_t) i]);
        load.addItem (i * 65536 + resultLoad, text, m_globalBlockAvailable[(size_t) i]);
    }
    menu.addSubMenu ("Link", link);
    menu.addSeparator();
    menu.addSubMenu ("Link-to and Load-from", linkAndLoad);
    menu.addSeparator();
    menu.addSubMenu ("Load", load);
    menu.addSeparator();
    menu.addItem ((int) m_linkedGlobalBlock * 65536 + resultUnlink, "Unlink", m_linkedGlobalBlock != 0);

    juce::Component::SafePointer<GlobalBlockCtrl> self (this);
    const int r = DialogService::Get().ShowMenu (menu, juce::PopupMenu::Options().withMousePosition());
    if (self == nullptr)
        return;
    if (r == 0)
    {
        repaint();
        return;
    }
    StoreResult (r % 65536, (uint16_t) ((r / 65536) % 256));
}

void GlobalBlockCtrl::mouseDown (const juce::MouseEvent& e)
{
    if (! IsEnabledWithAncestors (*this))
        return;
    if (m_value != nullptr && e.eventComponent == m_value.get())
        ShowMenu();
    else if (m_caption != nullptr && e.eventComponent == m_caption.get())
        StoreResult (resultSelected, 0);
}

bool GlobalBlockCtrl::keyPressed (const juce::KeyPress& key)
{
    if (! IsEnabledWithAncestors (*this) || ! key.isKeyCode (juce::KeyPress::returnKey))
        return false;
    ShowMenu();
    return true;
}

void GlobalBlockCtrl::focusGained (FocusChangeType cause)
{
    if (cause == focusChangedByMouseClick || cause == focusChangedByTabKey)
        StoreResult (resultSelected, 0);
}

void GlobalBlockCtrl::paint (juce::Graphics& g)
{
    DrawRectShape (g, m_field);
}

void GlobalBlockCtrl::ApplyScale (bool setTransform)
{
    ApplyScaleTo (*this, setTransform);
    ScalePart (m_caption.get(), setTransform);
    ScalePart (m_value.get(), setTransform);
}
