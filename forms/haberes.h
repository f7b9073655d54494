#pragma once

// Placeholder: the receipt form. Its public interface is what the other forms use.

#include "receipt.h"

#include <QWidget>

namespace pagarel::forms {

class FormSet;

class Haberes : public QWidget {
    Q_OBJECT
public:
    explicit Haberes(FormSet &forms, QWidget *parent = nullptr);

    // Puts a computed receipt on the form and shows it in front.
    void ShowReceipt(const pagarel::Receipt &receipt);
    // "Listo" on the selection form writes the six position boxes.
    void setPositionBoxes(const QString &numcargo, const QString &punbasicos, const QString &proljor,
                          const QString &jorcom, const QString &tardif, const QString &compbas);

private:
    FormSet &forms_;
};

} // namespace pagarel::forms
