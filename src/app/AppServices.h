#pragma once
// The application's managers as the main window and its content both reach
// them: one list, filled from the application's container once, or handed
// from the window to its content when the window was built outside the
// application (tests).
class OstraCommandTarget;
class TK7DeviceManager;
class TK7GlobalConfiguration;
class TK7ImageDepot;
class LocalizedText;
class SkinManager;
class TK7SingletonContainer;

struct APP_SERVICES
{
    OstraCommandTarget* m_commandTarget = nullptr;
    TK7DeviceManager* m_deviceManager = nullptr;
    TK7GlobalConfiguration* m_configuration = nullptr;
    TK7ImageDepot* m_imageDepot = nullptr;
    LocalizedText* m_localizedText = nullptr;
    SkinManager* m_skinManager = nullptr;

    /** The container's managers (none without a container). */
    static APP_SERVICES Of (const TK7SingletonContainer* container);
    /** This list as a whole, for handing on. */
    const APP_SERVICES& Services() const noexcept { return *this; }
};
