/*
 * Copies six manager pointers out of the application's container into one plain list, without
 * taking ownership; a null container gives a list in which all of them are null.
 */
#include "app/AppServices.h"

#include "app/TK7SingletonContainer.h"
#include "skin/SkinManager.h"

APP_SERVICES APP_SERVICES::Of (const TK7SingletonContainer* container)
{
    APP_SERVICES services;
    if (container == nullptr)
        return services;
    services.m_commandTarget = container->m_commandTarget;
    services.m_deviceManager = container->m_deviceManager;
    services.m_configuration = container->m_configuration;
    services.m_imageDepot = container->m_imageDepot;
    services.m_localizedText = container->m_localizedText;
    services.m_skinManager = container->m_skinManager;
    return services;
}
