/*
 * Turns device events, taps, typed numbers, load figures and bundle contents into plain results
 * the control bar can apply, without touching a widget. The functions work from their arguments;
 * only the tap tempo keeps state between calls, in its own two fields. The largest piece fills the
 * bundle export view row by row from a layout, the bundle and the grid's cell words, and still
 * yields complete rows when the bundle is null.
 */
#include "grid/ControlUnitRules.h"

#include "device/DeviceEvents.h"
#include "device/PresetBundle.h"
#include "link/GenericRequest.h"
#include "model/EffectTypes.h"
#include "skin/OrnUtilities.h"
#include "widgets/CommandIds.h"

#include <cmath>

// Each start event that disables the bar has a done event further down whose action enables it
// again, so a new operation needs both entries or the bar stays disabled after it. An abort
// enables the bar too.
CONTROL_UNIT_EVENT_ACTION GetControlUnitEventAction (int32_t code)
{
    using A = CONTROL_UNIT_EVENT_ACTION;
    switch (code)
    {
        case DeviceEvent::queryDeviceVersionStarted: case DeviceEvent::initializationStarted:
        case DeviceEvent::libraryLoadStarted: case DeviceEvent::queryAllParamDefinitionsStarted:
        case DeviceEvent::refreshPresetNamesStarted: case DeviceEvent::refreshCabinetNamesStarted:
        case DeviceEvent::savePresetStarted: case DeviceEvent::fileSnapshotStarted:
        case DeviceEvent::fileExportToSysexStarted: case DeviceEvent::getPresetDataStarted:
        case DeviceEvent::fileExportToTemplatesStarted:
        case DeviceEvent::pastePresetStarted: case DeviceEvent::importPresetBundleStarted:
        case DeviceEvent::exportPresetBundleStarted: case DeviceEvent::changeSceneStarted:
        case DeviceEvent::swapScenesStarted: case DeviceEvent::setChannelStarted: case DeviceEvent::batchSetStarted:
            return A::disable;
        case DeviceEvent::operationAborted: case DeviceEvent::libraryLoadDone:
        case DeviceEvent::refreshPresetNamesDone: case DeviceEvent::refreshCabinetNamesDone:
        case DeviceEvent::getPresetDataDone: case DeviceEvent::importPresetBundleDone:
        case DeviceEvent::changeSceneDone: case DeviceEvent::setChannelDone: case DeviceEvent::batchSetDone:
            return A::enable;
        case DeviceEvent::queryDeviceVersionDone: return A::identified;
        case DeviceEvent::queryDeviceNameDone: return A::deviceName;
        case DeviceEvent::initializationDone: return A::initialized;
        case DeviceEvent::queryAllParamDefinitionsDone: return A::definitionsLoaded;
        case DeviceEvent::savePresetDone: return A::presetSaved;
        case DeviceEvent::fileSnapshotDone: return A::snapshotRead;
        case DeviceEvent::fileExportToSysexDone: return A::exportRead;
        case DeviceEvent::fileExportToTemplatesDone: return A::templateRead;
        case DeviceEvent::pastePresetDone: case DeviceEvent::swapScenesDone: return A::statusStale;
        case DeviceEvent::exportPresetBundleDone: return A::bundleRead;
        default: return A::nothing;
    }
}

// Alternates between arming and measuring: the first tap stores its time, the second yields 60000
// divided by the gap in milliseconds, so taps at 1000 and 1500 give 120. `tempo` is written only
// when the result is true.
bool TAP_TEMPO::Tap (double now, int& tempo)
{
    if (! armed)
    {
        armed = true;
        firstTap = now;
        return false;
    }

    const double d = now - firstTap;
    // A gap of exactly 2000 ms is already too slow. The state stays armed, so the next tap is
    // measured from this one.
    if (d >= windowMs)
    {
        firstTap = now; // too slow: this tap starts a new measurement
        return false;
    }

    // The completing tap does not start the next measurement; another tempo takes two new taps.
    armed = false;
    // Equal or backward times must not reach the division, so they give 0. A gap of 0.5 ms gives
    // 120000, which is cut to 65535 before the cast.
    if (d <= 0.0)
        tempo = 0;
    else
        tempo = (int) juce::jlimit (0.0, 65535.0, std::nearbyint (60000.0 / d)); // ties to even
    return true;
}

int ClampTempo (int tempo, int minimum, int maximum)
{
    // jlimit needs its lower bound not above its upper one, so a maximum below the minimum is
    // raised to it: limits 30 and 0 always give 30.
    return juce::jlimit (minimum, juce::jmax (minimum, maximum), tempo);
}

int PresetFromTypedNumber (const juce::String& text, int offset)
{
    // getIntValue gives 0 for text without a leading number, so with an offset of 1 "12" selects
    // 11, while "abc" comes to -1 and is raised to 0.
    return juce::jmax (0, text.trim().getIntValue() - offset);
}

int StepScene (int scene, bool next)
{
    if (next)
        return scene < 7 ? scene + 1 : 0;
    return scene >= 1 ? scene - 1 : 7;
}

float ThresholdFromReply (uint32_t bits, float current)
{
    const float value = GenericValueToFloat (bits);
    // A threshold outside (0, 1] would warn always or never; the unit's
    // answer is then not trusted and the firmware default stays.
    if (! std::isfinite (value) || value <= 0.0f || value > 1.0f)
        return current;
    return value;
}

float DefaultCpuThreshold (uint32_t firmwareMajor)
{
    // Bit 0x40 is masked out before the comparison, so 0x46 counts as 6 and gets 0.87, while 0x45
    // counts as 5 and gets 0.80.
    return (firmwareMajor & ~0x40u) >= 6 ? 0.87f : 0.80f;
}

// Overload takes precedence over the threshold and fixes the text, but the level still follows
// `percent`. Otherwise the meter and the warning exclude each other.
CPU_DISPLAY GetCpuDisplay (float percent, float threshold, bool overload)
{
    CPU_DISPLAY d;
    const float fraction = percent / 100.0f;
    if (overload)
    {
        d.text = "CPU 100%";
        d.meterVisible = false;
        d.infoVisible = true;
        d.warningVisible = false;
        d.overloadVisible = true;
    }
    else
    {
        const float shown = std::isnan (percent) ? 0.0f : percent;
        d.text = juce::String::formatted ("CPU %.1f%%", (double) shown);
        // `percent` runs to 100 and `threshold` to 1, so the fraction is compared: 87 percent
        // against 0.80 warns. Reaching the threshold is enough, and a load that is not a number
        // never warns.
        const bool warning = ! std::isnan (fraction) && threshold <= fraction;
        d.meterVisible = ! warning;
        d.infoVisible = warning;
        d.warningVisible = warning;
        d.overloadVisible = false;
    }
    d.level = std::isnan (fraction) ? 0.0f : juce::jlimit (0.0f, 1.0f, fraction);
    return d;
}

// A negative cell means the amp is not placed, and channel and model name are then ignored.
// Channels count from 0, so 1 shows as (B); a negative channel shows as (A).
juce::String FormatAmpLabel (int ampNumber, int cell, int channel, const juce::String& modelName)
{
    juce::String text = "Amp " + juce::String (ampNumber) + ": ";
    if (cell < 0)
        return text + "Not Used";
    return text + juce::String::formatted ("(%c) ", (char) ('A' + juce::jmax (0, channel))) + modelName;
}

juce::String LegalPresetFileName (const juce::String& presetName)
{
    return juce::File::createLegalFileName (presetName.trim());
}

// The shown number counts down while the command carries the list index: with three snapshots,
// index 0 reads "3: " and the last one "1: ". Whoever handles the command must use the argument as
// an index, not the shown number.
std::vector<std::pair<int, juce::String>> GetSnapshotMenuItems (const STRING_PAIR_LIST& snapshots)
{
    std::vector<std::pair<int, juce::String>> items;
    const int count = snapshots.GetCount();
    for (int i = 0; i < count; ++i)
        items.emplace_back (Cmd::WithArgument (Cmd::loadSnapshot, i), juce::String (count - i) + ": " + snapshots.Get (i)->first);
    return items;
}

juce::String WithSysexExtension (const juce::String& path)
{
    // Another extension is kept, not replaced: "a.bin" becomes "a.bin.syx".
    return juce::File (path).hasFileExtension (".syx") ? path : path + ".syx";
}

juce::String ChooseBundleExportSection (bool supportsNam, const juce::XmlElement* root)
{
    // The NAM section is used only if the skin has it; a null root or an older layout falls back
    // to the plain section.
    if (supportsNam && root != nullptr && root->getChildByName ("PresetCabBundleExportNAM") != nullptr)
        return "PresetCabBundleExportNAM";
    return "PresetCabBundleExport";
}

// Each row gets exactly channelCount times slotCount items, channel by channel, so item i *
// slotCount + j belongs to channel i and slot j. Positions without a match stay in place, unticked
// and disabled, which keeps the indexes aligned with the dialog's rows.
BUNDLE_EXPORT_VIEW FillBundleExportView (const std::vector<BUNDLE_EXPORT_ROW>& layout, const PRESET_BUNDLE* bundle,
                                         const juce::Array<int32_t>& cells, bool channelLabels, bool lockedLabels,
                                         int offset)
{
    BUNDLE_EXPORT_VIEW view;
    for (const auto& shape : layout)
    {
        BUNDLE_EXPORT_ROW row = shape;
        row.items.clear();

        bool onGrid = false;
        // The effect id sits in the low 16 bits of a cell word; the upper bits must not take part
        // in the comparison. A block that is not on the grid gets no bundle data, even if the
        // bundle holds some.
        for (auto word : cells)
            onGrid = onGrid || (int) ((uint32_t) word & 0xFFFFu) == shape.effectId;

        for (int i = 0; i < shape.channelCount; ++i)
            for (int j = 0; j < shape.slotCount; ++j)
            {
                BUNDLE_EXPORT_ITEM item;
                // Without label elements in the skin the position goes into the text itself:
                // channel 0, slot 1 reads "A2: ", or just "A: " in a NAM row.
                if (! channelLabels)
                    item.text = shape.nam ? juce::String::formatted ("%c: ", (char) ('A' + i))
                                         : juce::String::formatted ("%c%d: ", (char) ('A' + i), j + 1);

                if (onGrid && bundle != nullptr && shape.nam)
                {
                    // NAM items are matched by block and channel alone, and the first match wins.
                    // Slot 0 is shown as "001: ".
                    for (auto* nam : bundle->namItems)
                        if (nam->namId == shape.effectId && nam->channel == i)
                        {
                            item.text += juce::String::formatted ("%0.3d: ", nam->slot + 1) + nam->name;
                            item.ticked = item.enabled = nam->data.getSize() > 0;
                            break;
                        }
                }
                else if (onGrid && bundle != nullptr)
                {
                    for (auto* cab : bundle->cabItems)
                        if (cab->cabId == shape.effectId && cab->channel == i && cab->slotIndex == j)
                        {
                            const bool hasData = cab->data.getSize() > 0;
                            item.enabled = hasData;
                            if (hasData)
                            {
                                // A muted cab that has data can still be ticked by the user, but
                                // starts unticked and is left out of the used count.
                                item.ticked = cab->muteValue != 1;
                                if (item.ticked)
                                    ++view.usedCabCount;
                            }
                            else
                            {
                                // A cab without data stays disabled, and is marked locked only if
                                // the skin has an element to show it.
                                item.locked = lockedLabels;
                            }
                            juce::String location;
                            if (cab->bank == -1)
                                location = "Variobox";
                            else
                                FormatCabLocation (cab->bank, cab->number, location);
                            item.text += location + ": " + cab->name;
                            break;
                        }
                }
                row.items.push_back (item);
            }
        view.rows.push_back (std::move (row));
    }

    const int location = bundle != nullptr ? bundle->presetLocation : 0;
    const juce::String name = bundle != nullptr ? bundle->presetName : juce::String();
    // The number is padded to four digits after adding the offset: location 4 with offset 1 reads
    // "0005 - ". A null bundle counts as location 0 with an empty name.
    view.presetLabel = juce::String::formatted ("%0.4d - ", location + offset) + name;
    view.cabsLabel = juce::String::formatted ("(This preset uses %d Cabs, detailed below)", view.usedCabCount);
    return view;
}
