#pragma once
// Builds a RectTextButton with all its looks from one skin Widget element.
#include "widgets/RectTextButton.h"

#include <memory>

class SkinManager;

/** A new button from the element's shapes, labels, master label and images;
    none without a skin manager or an element. */
std::unique_ptr<RectTextButton> CreateSkinButton (const SkinManager* skin, const juce::XmlElement* element);
