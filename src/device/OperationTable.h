#pragma once
// The vocabulary of queued device operations: the texts of the step ids and
// the one table that fills every operation of the device manager.
#include "device/DeviceEvents.h"
#include "device/OrnStateMachine.h"
#include "skin/OrnUtilities.h"

#include <cstdint>
#include <initializer_list>

class OstraDeviceManager;

/** Texts of the step ids, shown in the communication time-out alert. */
extern const ID_STRING OperationStepNames[];

/** How an operation shows itself while it runs. */
enum class OperationDisplay
{
    standard,           // progress bar after the delay, wait cursor
    noProgressNoCursor, // neither progress bar nor wait cursor
    noProgress,         // wait cursor only
    immediateProgress   // progress bar from the first tick
};

/** The steps an operation runs between "begin" and "complete". */
struct OperationSteps
{
    static constexpr int maxSteps = 8;

    constexpr OperationSteps (std::initializer_list<int> list)
    {
        for (int id : list)
            if (count < maxSteps)
                ids[count++] = (int8_t) id;
    }

    int8_t ids[maxSteps] {};
    int count = 0;
};

/** One operation: the device manager member it fills and what goes into it. */
struct OPERATION_ROW
{
    int row;
    PresetStateMachine OstraDeviceManager::*machine;
    const char* name;
    DeviceEvent::Code startCode; // none: the operation posts nothing
    DeviceEvent::Code doneCode;
    OperationSteps steps;
    OperationDisplay display = OperationDisplay::standard;
    int optionalStep = -1; // the one step allowed to time out without failing the operation
};

extern const OPERATION_ROW OperationTable[];
extern const int OperationTableSize;
