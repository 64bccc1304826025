#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Names and messages that widgets are apt to misread: an access-key mark,
// something that looks like markup, and a title too long for its place.
struct DataText {
    const char* name;
    QString text;
};

inline void PrintTo(const DataText& t, std::ostream* os)
{
    *os << t.name;
}

inline const auto kDataTexts = testing::Values(
    DataText{"ampersand", "Q&A — Notes"}, DataText{"markup", "<b>x</b>"}, DataText{"angle brackets", "<untitled>"},
    DataText{"60 characters", "Quarterly numbers for the board meeting, final draft v2.docx"});
