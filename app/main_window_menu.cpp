// The text view's context menu and the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTabBar>

#include "app/context_menu.h"
#include "app/main_window.h"
#include "app/text_view.h"

namespace kelvora {

// Builds the menu once and wires each item to its handler; aboutToShow is wired so that the items
// are prepared again each time the menu opens.
void MainWindow::buildContextMenu() {
    popupMenu1_ = new ContextMenu(this);
    using M = ContextMenu;
    connect(popupMenu1_->item(M::FindWord), &QAction::triggered, this, &MainWindow::findWordClick);
    connect(popupMenu1_->item(M::Find), &QAction::triggered, this, &MainWindow::findClick);
    connect(popupMenu1_->item(M::Goto), &QAction::triggered, this, &MainWindow::toolButton11Click);
    connect(popupMenu1_->item(M::Zakladka), &QAction::triggered, this, &MainWindow::zakladkaClick);
    connect(popupMenu1_->item(M::HideZakl), &QAction::triggered, this, &MainWindow::hideZaklClick);
    connect(popupMenu1_->item(M::Copy), &QAction::triggered, this, &MainWindow::copyClick);
    connect(popupMenu1_->item(M::CopyVerse), &QAction::triggered, this, &MainWindow::n11Click);
    connect(popupMenu1_->item(M::About), &QAction::triggered, this, &MainWindow::toolButton3Click);
    connect(popupMenu1_, &QMenu::aboutToShow, this, &MainWindow::popupMenu1Popup);
    connect(r_, &TextView::contextMenuRequested, this, &MainWindow::showContextMenu);
}

void MainWindow::showContextMenu(const QPoint& globalPos) { popupMenu1_->popup(globalPos); }

// Prepares the items from the text, the selection start, whether the bookmark strip is on show,
// the texts of status panels 1 and 2 and the saved place.
void MainWindow::popupMenu1Popup() {
    const CaretMenu& menu = popupMenu1_->prepare(state_.text->bytes(), r_->selectionStart(), !zakl_->isHidden(),
                                                 cp(panels_[1]->text()), cp(panels_[2]->text()),
                                                 state_.locator.saved);
    // When no word is found, the word kept from an earlier showing stays; findWordClick puts it in
    // the find dialog.
    if (menu.word) state_.wordAtCaret = *menu.word;
}

void MainWindow::n11Click() {
    // When there is no verse copy, the clipboard keeps what it had.
    if (std::optional<std::string> clip = popupMenu1_->takeVerseCopy())
        QGuiApplication::clipboard()->setText(qs(*clip));
}

void MainWindow::copyClick() { r_->copy(); }

void MainWindow::toolButton8Click() { copyClick(); }

void MainWindow::copyVerseHotkey() {
    // The preparation must come first, so the item's enabled state and the copy follow the current
    // caret rather than the last showing of the menu.
    popupMenu1Popup();
    if (popupMenu1_->item(ContextMenu::CopyVerse)->isEnabled()) n11Click();
}

}  // namespace kelvora
