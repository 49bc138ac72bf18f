#pragma once
// The prompt handler of the widget tests: records every message, question and beep
// instead of showing it, answers the questions from a queue (Cancel when none is left)
// and, when it goes, checks that every message it saw reads well in its box (see
// MessageLayout.h), also the ones a test cleared from prompts in between.

#include "MessageLayout.h"

#include "base/ui/UserPrompt.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace corvane::test::widgets {

class PromptRecorder {
public:
    using UserPrompt = corvane::ui::UserPrompt;
    using PromptAnswer = corvane::ui::PromptAnswer;

    PromptRecorder() = default;
    ~PromptRecorder() { checkLayouts(); }
    PromptRecorder(const PromptRecorder&) = delete;
    PromptRecorder& operator=(const PromptRecorder&) = delete;

    // What the code under test prompted, in order; a test may clear it.
    QList<UserPrompt> prompts;
    // The answers of the next questions, in order.
    QList<PromptAnswer> answers;

    int count(UserPrompt::Kind kind) const
    {
        return static_cast<int>(
            std::count_if(prompts.begin(), prompts.end(), [kind](const UserPrompt& p) { return p.kind == kind; }));
    }
    int beeps() const { return count(UserPrompt::Kind::Beep); }

    // The texts of the recorded prompts, beeps left out.
    QStringList texts() const
    {
        QStringList t;
        for (const UserPrompt& p : prompts)
            if (p.kind != UserPrompt::Kind::Beep)
                t << p.text;
        return t;
    }

    // Checks the layout of every message seen since the last check, now (while the
    // test's style sheet still holds, say); the destructor checks the rest.
    void checkLayouts()
    {
        for (const QString& text : std::as_const(unchecked_)) {
            const QStringList faults = messageLayoutFaults(text);
            EXPECT_TRUE(faults.isEmpty()) << text.toStdString() << "\n" << faults.join(u'\n').toStdString();
            checked_.insert(text);
        }
        unchecked_.clear();
    }

private:
    QStringList unchecked_;
    QSet<QString> checked_;
    corvane::ui::ScopedPromptHandler scope_{[this](QWidget*, const UserPrompt& p) {
        prompts.append(p);
        if (p.kind != UserPrompt::Kind::Beep && !checked_.contains(p.text) && !unchecked_.contains(p.text))
            unchecked_.append(p.text);
        if (p.kind != UserPrompt::Kind::Question)
            return PromptAnswer::Ok;
        return answers.isEmpty() ? PromptAnswer::Cancel : answers.takeFirst();
    }};
};

}  // namespace corvane::test::widgets
