#include "plaincombo.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

namespace pagarel::forms
{

namespace
{

// The drop-down list of a box whose key moves choose. The pointer moves the
// current entry too (the box's popup does that on hover), but only a key
// press reaches keyPressEvent.
class KeyChoosingList : public QListView
{
public:
    explicit KeyChoosingList(QComboBox *box) : box_(box) {}

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QPersistentModelIndex before = currentIndex();
        QListView::keyPressEvent(event);
        const QModelIndex now = currentIndex();
        if (!isVisible() || !now.isValid() || now == before)
            return;
        const int row = now.row();
        box_->setCurrentIndex(row);
        emit box_->activated(row);
        emit box_->textActivated(box_->itemText(row));
    }

private:
    QComboBox *box_;
};

class WheelNeedsFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Wheel && !static_cast<QWidget *>(watched)->hasFocus()) {
            // Passed on to the form, as if the box were not there.
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

void makeTypingChooseNothing(QComboBox *box)
{
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setDuplicatesEnabled(true);
    box->setCompleter(nullptr);
    if (QLineEdit *edit = box->lineEdit()) {
        QObject::disconnect(edit, &QLineEdit::returnPressed, box, nullptr);
        QObject::disconnect(edit, &QLineEdit::editingFinished, box, nullptr);
    }
}

void makeListKeysChoose(QComboBox *box)
{
    box->setView(new KeyChoosingList(box));
}

void makeWheelNeedFocus(QComboBox *box)
{
    box->setFocusPolicy(Qt::StrongFocus);
    box->installEventFilter(new WheelNeedsFocus(box));
}

void nameTextPartAfterBox(QComboBox *box)
{
    if (QLineEdit *edit = box->lineEdit())
        edit->setAccessibleName(box->accessibleName());
}

} // namespace pagarel::forms
