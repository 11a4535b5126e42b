#pragma once
// Records what the update check and the download showed and started, and
// answers the offer as the test says.
#include "updateUi.h"

#include <QStringList>

#include <functional>

namespace tav::test {

struct StartedInstaller {
    QString program;
    QStringList arguments;
};

struct FakeUpdateUi {
    bool acceptOffer = false;
    bool installerStarts = true;
    QStringList warnings, informations, errors, offers, protocol;
    QList<StartedInstaller> started;   // those that started
    // Runs when the installer is started, while the download dialog is still open.
    std::function<void()> onStart;

    UpdateUi ui() {
        return {
            .showWarning = [this](const QString& text) { warnings.append(text); },
            .showInformation = [this](const QString& text) { informations.append(text); },
            .showError = [this](const QString& text) { errors.append(text); },
            .askOkCancel =
                [this](const QString& text) {
                    offers.append(text);
                    return acceptOffer;
                },
            .startInstaller =
                [this](const QString& program, const QStringList& arguments, const QString&) {
                    if (!installerStarts) return false;
                    started.append({program, arguments});
                    if (onStart) onStart();
                    return true;
                },
            .log = [this](const QString& text) { protocol.append(text); },
        };
    }

    // Nothing shown at all.
    bool silent() const { return warnings.isEmpty() && informations.isEmpty() && errors.isEmpty() && offers.isEmpty(); }
};

} // namespace tav::test
