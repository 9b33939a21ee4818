#pragma once

#include "widgets/UiPrompts.h"

#include <QString>
#include <QStringList>

#include <deque>

namespace ledrix::test {

// What the event loop would do next: events and calls posted so far are delivered (one
// processEvents may leave those posted while a key was being handled for its next round).
void deliverPostedEvents();

// Answers the window's prompts from queues and records what was asked; puts the real
// dialogs back when it goes.
class PromptScript {
public:
    PromptScript();
    ~PromptScript();
    PromptScript(const PromptScript&) = delete;
    PromptScript& operator=(const PromptScript&) = delete;

    std::deque<bool> confirmAnswers; // also of the questions whose default is No; empty: No
    std::deque<QString> fileNames;   // save and open pickers; empty: cancelled
    std::deque<QString> folders;     // folder picker; empty: cancelled

    QStringList confirmations;                 // texts asked
    std::deque<DefaultAnswer> confirmDefaults; // the default button of each question asked
    QStringList confirmationsNo; // texts asked with No as the default (also in confirmations)
    QStringList warnings;        // texts of warning boxes
    QStringList errors;          // texts of error boxes
    QStringList fileFilters;     // filter of each file picker opened
    QStringList saveSuffixes;    // default extension of each save picker opened
    QStringList folderStarts;    // start folder of each folder picker opened
};

} // namespace ledrix::test
