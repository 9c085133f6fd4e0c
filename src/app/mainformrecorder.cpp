// The main window's side of the voice recorder: the buttons on the Words and
// Sentences pages, "Show voice recorder" in Options, and the places the recorder
// takes beside the window.

#include "app/mainform.h"
#include "app/module1.h"
#include "recorder/voicerecorder.h"

namespace lirabel {

void MainForm::connectRecorder() {
    for (QWidget *b : {RecorderButton1, RecorderButton2})
        connect(static_cast<PictureBox *>(b), &PictureBox::clicked, this, [this] { RecorderButton_Click(); });
    connect(mnuRecorder, &QAction::triggered, this, [this] { mnuRecorder_Click(); });
}

void MainForm::setRecorderButtonsVisible(bool on) {
    RecorderButton1->setVisible(on);
    RecorderButton2->setVisible(on);
}

void MainForm::hideRecorder() {
    if (VoiceRecorder *r = m.loadedRecorder())
        r->hide();
}

void MainForm::placeRecorder() {
    VoiceRecorder &r = m.voiceRecorder();
    r.PlaceRecorder(this, isMaximized(), Background_0);
    if (m.ShowRecorder && m.RecorderAvailable) {
        r.show();
        setRecorderButtonsVisible(false);
    } else {
        setRecorderButtonsVisible(m.RecorderAvailable);
    }
}

void MainForm::RecorderButton_Click() {
    VoiceRecorder &r = m.voiceRecorder();
    r.PlaceRecorder(this, isMaximized(), Background_0);
    r.show();
    setRecorderButtonsVisible(false);
    mnuRecorder->setChecked(true);
    m.ShowRecorder = true;
    m.SaveSettings();
}

void MainForm::mnuRecorder_Click() {
    // The action has already inverted its mark.
    if (!m.RecorderAvailable) {
        mnuRecorder->setChecked(!mnuRecorder->isChecked());
        return;
    }
    if (mnuRecorder->isChecked()) {
        m.ShowRecorder = true;
        if (!BackGround_1->isHidden() || !Background_5->isHidden()) {
            VoiceRecorder &r = m.voiceRecorder();
            r.PlaceRecorder(this, isMaximized(), Background_0, VoiceRecorder::Placing::Menu);
            if (const ActivityUnit *u = current(); u && u->showsRecorder())
                r.show();
            setRecorderButtonsVisible(false);
        }
    } else {
        m.ShowRecorder = false;
        hideRecorder();
    }
    m.SaveSettings();
}

void MainForm::recorderClosed() {
    mnuRecorder->setChecked(false);
    setRecorderButtonsVisible(true);
}

} // namespace lirabel
