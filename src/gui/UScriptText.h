// Texts placed into scripts run in a page. A text always goes in as a string
// literal, never as code, whatever characters it holds.
#pragma once

#include <QString>
#include <QStringList>

// Returns text as a JavaScript string literal in double quotes. Quotes,
// backslashes, control characters, U+2028, U+2029 and the characters < > &
// are written as \uXXXX escapes, so no text can end the literal or the script.
QString ScriptString(const QString& text);

// Returns texts as a JavaScript array literal of ScriptString literals.
QString ScriptArray(const QStringList& texts);
