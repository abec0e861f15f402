// The boundary between the program's GBK byte strings and Qt's UTF-16 text.
#pragma once

#include <QString>
#include <string>

// Returns the text of GBK bytes; an undecodable byte becomes U+FFFD.
QString FromGbk(const std::string& gbk);

// Returns the GBK bytes of text; a character GBK cannot hold becomes "?".
std::string ToGbk(const QString& text);
