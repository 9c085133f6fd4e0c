#pragma once
// The Quiz: the Words page turned into questions. Every word of the topic is asked
// once per series, in a random order; the pupil answers by clicking its picture.

namespace lirabel {

class MainForm;
class Module1;

class Quiz {
public:
    explicit Quiz(MainForm &form);

    // Starts a series (the Quiz menu item, the picture menu, "Oui", Shuffle).
    void mnuQuiz_Click();
    // A click on picture i while the Quiz is the current activity.
    void Picture1_Click(int i);

private:
    MainForm &f;
    Module1 &m;
};

} // namespace lirabel
