#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ledrix {

// The button that Enter presses in a question.
enum class DefaultAnswer { No, Yes };

// The window's own modal questions and pickers, reachable as settable function objects so
// that tests answer them without a person. Defaults open the real Qt dialogs.
struct UiPrompts {
    // Yes/No question; true for Yes. A question whose Yes loses or merges data has No as
    // its default, so that a stray Enter never does it.
    std::function<bool(QWidget* parent, const QString& text, DefaultAnswer byDefault)> confirm;
    // A warning box with OK; the command goes on when it closes.
    std::function<void(QWidget* parent, const QString& text)> showWarning;
    // An error message box (the general error handler).
    std::function<void(QWidget* parent, const QString& text)> showError;
    // Save-file picker; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter, const QString& defaultSuffix)>
        saveFileName;
    // Open-file picker; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& filter)> openFileName;
    // Folder picker starting at `start`; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& start)> existingDirectory;
};

// The one set of prompts of the program.
UiPrompts& uiPrompts();
// Puts the real dialogs back (tests call it when they are done).
void resetUiPrompts();

// The real dialogs, usable by anything that replaces only part of the set.
bool defaultConfirm(QWidget* parent, const QString& text, DefaultAnswer byDefault);
void defaultShowWarning(QWidget* parent, const QString& text);
void defaultShowError(QWidget* parent, const QString& text);

} // namespace ledrix
