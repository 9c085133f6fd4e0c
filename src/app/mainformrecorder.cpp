// The main window's side of the voice recorder: the buttons on the Words and
// Sentences pages, "Show voice recorder" in Options, and the places the recorder
// takes beside the window.

#include <limits>

#include "app/fitview.h"
#include "app/mainform.h"
#include "app/program.h"
#include "recorder/voicerecorder.h"

namespace lirabel {

void MainForm::connectRecorder() {
    for (QWidget *b : {wordsRecorderButton, sentencesRecorderButton})
        connect(static_cast<PictureBox *>(b), &PictureBox::clicked, this, [this] { RecorderButton_Click(); });
    connect(mnuRecorder, &QAction::triggered, this, [this] { mnuRecorder_Click(); });
}

void MainForm::setRecorderButtonsVisible(bool on) {
    wordsRecorderButton->setVisible(on);
    sentencesRecorderButton->setVisible(on);
}

void MainForm::hideRecorder() {
    if (VoiceRecorder *r = m.loadedRecorder())
        r->hide();
}

void MainForm::placeRecorderWindow(VoiceRecorder &r, bool fromMenu, bool show) {
    const auto how = fromMenu ? VoiceRecorder::Placing::Menu : VoiceRecorder::Placing::Page;
    // In the side windows' column, below the picture menu when it is open.
    const auto column = [this, &r]() -> std::optional<VoiceRecorder::Column> {
        if (!fillsScreen())
            return std::nullopt;
        // Fitted, the column is the margin the docked picture menu stands in.
        const FitView *fitted = fitView();
        VoiceRecorder::Column c{fitted ? client->mapToGlobal(fitted->layout().menu).x() : sideColumnLeft(&r),
                                std::numeric_limits<int>::min()};
        if (pictureMenu_ && pictureMenu_->isVisible()) {
            const QRect menu = pictureMenu_->docked()
                                   ? QRect(pictureMenu_->mapToGlobal(QPoint(0, 0)), pictureMenu_->size())
                                   : pictureMenu_->frameGeometry();
            c.below = menu.bottom() + 1 + PictureMenu::gapPx();
        }
        return c;
    };
    r.PlaceRecorder(this, page(Page::Title), column(), how);
    if (!show)
        return;
    r.show();
    // Shown, it has a frame: placed again so that the whole frame is on the screen.
    if (fillsScreen())
        r.PlaceRecorder(this, page(Page::Title), column(), how);
}

void MainForm::placeRecorder() {
    VoiceRecorder &r = m.voiceRecorder();
    const bool show = m.ShowRecorder && m.RecorderAvailable;
    placeRecorderWindow(r, false, show);
    setRecorderButtonsVisible(!show && m.RecorderAvailable);
}

void MainForm::RecorderButton_Click() {
    placeRecorderWindow(m.voiceRecorder(), false, true);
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
        if (!page(Page::Words)->isHidden() || !page(Page::Sentences)->isHidden()) {
            const ActivityUnit *u = current();
            placeRecorderWindow(m.voiceRecorder(), true, u && u->showsRecorder());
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
