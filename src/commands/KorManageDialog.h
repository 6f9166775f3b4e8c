#pragma once
// The manager window's side that the command target implements: the window
// tells its listener when it closes and asks for the names it needs. The
// window itself lives above the commands and names this KorManageDialog::Listener.
class KorManageDialogListener
{
public:
    /** Requests: 0 preset names, 1 cab names for user cabs, 2 cab names for
        Longform cabs, 3 block library reload, 4 NAM models. */
    virtual ~KorManageDialogListener() = default;
    virtual void manageDialogClosed() = 0;
    virtual void manageDialogRequest (int kind) = 0;
};
