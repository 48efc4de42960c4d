#pragma once

#include <QString>

// The state of an editor screen: not stored yet, a stored row, or read only.
enum TRECTYPE { NEW__, EDIT__, LOOK__ };

// Title and text of the message an editor screen shows for what its store
// answered (empty when there is nothing to say).
struct ScreenMessage
{
    QString caption; // "Dikkat", or empty for a warning dialog
    QString text;
    bool errorIcon = false; // error icon instead of a warning
    bool question = false;  // Yes/No with No preselected
};
