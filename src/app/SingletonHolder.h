#pragma once
// The process-wide holder of one manager: created on first use, once per run.
// After the instance has been deleted, and while it is being constructed, the
// accessor yields none.
#include <juce_core/juce_core.h>

template <typename T>
class SingletonHolder
{
public:
    /** The instance, made on first use; none after deletion or from inside
        its own construction. */
    template <typename Factory>
    static T* GetInstance (Factory&& make)
    {
        const juce::ScopedLock sl (Lock());
        if (State().instance != nullptr)
            return State().instance;
        if (State().created || State().creating)
            return nullptr;
        State().creating = true;
        T* made = make();
        State().creating = false;
        State().created = true;
        State().instance = made;
        return made;
    }

    static T* GetInstance()
    {
        return GetInstance ([] { return new T(); });
    }

    /** The instance if it exists; never creates one. */
    static T* Peek()
    {
        const juce::ScopedLock sl (Lock());
        return State().instance;
    }

    /** Clears the pointer under the lock and deletes the instance. */
    static void Delete()
    {
        T* doomed = nullptr;
        {
            const juce::ScopedLock sl (Lock());
            doomed = State().instance;
            State().instance = nullptr;
        }
        delete doomed;
    }

    /** Lets a new run of the same process (a test) create the instance again. */
    static void ResetForNextRun()
    {
        const juce::ScopedLock sl (Lock());
        State().created = false;
    }

private:
    struct HolderState
    {
        T* instance = nullptr;
        bool created = false;
        bool creating = false;
    };
    static HolderState& State()
    {
        static HolderState state;
        return state;
    }
    static juce::CriticalSection& Lock()
    {
        static juce::CriticalSection lock;
        return lock;
    }
};
