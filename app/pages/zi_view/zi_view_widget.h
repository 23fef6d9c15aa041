#pragma once
// The single-character view page ("Character" / "汉字"): a text field and a
// search button over a character board, and a back arrow while the page can
// be popped. Search looks every character of the field's text (white space
// dropped, walked by code point) up in the word database and shows one card
// per character that has stroke data, repeats included; letters, digits,
// marks and emoji get no card. It changes nothing else, and Enter in the
// field does not search. A failed lookup leaves the board as it was. The
// page does not watch the app state.

#include "app/components/zi_board/zi_board_environment.h"
#include "app/pages/shells/page_frame.h"
#include "app/pages/zi_view/zi_view_model.h"

#include <QCoro/QCoroTask>

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace quillon {

class LoomworkIconButton;
class SQLiteManager;
class ZiBoardWidget;

struct ZiViewEnvironment {
    // The word database searched; null: a search finds nothing.
    SQLiteManager* database = nullptr;
    ZiBoardEnvironment board = {};
};

class ZiViewWidget : public PageFrame {
    Q_OBJECT
public:
    explicit ZiViewWidget(ZiViewEnvironment env = {}, QWidget* parent = nullptr);
    ~ZiViewWidget() override;

    const std::shared_ptr<ZiViewModel>& model() const { return _model; }
    QLineEdit* textField() const { return field_; }
    QLabel* fieldLabel() const { return fieldLabel_; }
    QLabel* title() const { return title_; }
    LoomworkIconButton* searchButton() const { return searchButton_; }
    QToolButton* backButton() const { return backButton_; }
    ZiBoardWidget* board() const { return board_; }

    // The search button's action.
    QCoro::Task<> search();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void refreshBack();
    void refreshLabel();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::shared_ptr<ZiViewModel> _model;
    ZiViewEnvironment env_;
    QToolButton* backButton_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* fieldLabel_ = nullptr;
    QLineEdit* field_ = nullptr;
    QString labelText_;
    QString hintText_;
    LoomworkIconButton* searchButton_ = nullptr;
    ZiBoardWidget* board_ = nullptr;
};

}  // namespace quillon
