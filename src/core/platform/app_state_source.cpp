/*
 * Holds the last known application state and signals real changes only; the shared instance is fed
 * by QGuiApplication.
 */
#include "core/platform/app_state_source.h"

#include <QGuiApplication>

AppStateSource &AppStateSource::application()
{
    static AppStateSource *source = [] {
        auto *s = new AppStateSource(qApp);
        if (qGuiApp) {
            // The signal reports later changes only, so the state at this moment is read once
            // here.
            s->m_state = qGuiApp->applicationState();
            QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, s,
                             [s](Qt::ApplicationState state) { s->setState(state); });
        }
        return s;
    }();
    return *source;
}

void AppStateSource::setState(Qt::ApplicationState state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit stateChanged(state);
}

#include "moc_app_state_source.cpp"
