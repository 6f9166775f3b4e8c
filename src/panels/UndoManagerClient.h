#pragma once
// A dialog that keeps its own undo history: the undo and redo commands act on
// the history of the focused dialog that has one.
#include <juce_data_structures/juce_data_structures.h>

class UndoManagerClient
{
public:
    virtual ~UndoManagerClient() = default;

    /** At most 30000 units, at least 30 transactions kept. */
    juce::UndoManager* GetUndoManager() noexcept { return &m_undoManager; }

protected:
    juce::UndoManager m_undoManager { 30000, 30 };
};
