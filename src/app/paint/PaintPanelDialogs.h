// The paint panel's two small dialogs: the question before a shelf paint is
// deleted, and the choice of what to do with an imported shelf file (cancel,
// export the current shelf first, replace it, or append to it). Each builds
// its modal over the window when it opens and drops it when it closes.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

#include "app/paint/PaintShelfActions.h"
#include "app/panels/Modal.h"

class QWidget;

namespace tevro {

class Button;

class PaintDeleteDialog : public QObject {
    Q_OBJECT
  public:
    // The modal covers `anchor`'s window.
    explicit PaintDeleteDialog(QWidget* anchor);
    ~PaintDeleteDialog() override;

    std::function<void(const Paint&)> onConfirm;
    void openFor(const Paint& paint);
    void close();
    bool isOpen() const { return _modal != nullptr; }
    Modal* modal() const { return _modal; }
    void confirm();

  private:
    QWidget* _anchor;
    QPointer<Modal> _modal;
    std::optional<Paint> _paint;
};

class PaintImportDialog : public QObject {
    Q_OBJECT
  public:
    explicit PaintImportDialog(QWidget* anchor);
    ~PaintImportDialog() override;

    std::function<void()> onExportFirst;
    std::function<void(const PaintShelf&)> onReplace, onAppend;
    void openFor(PendingPaintImport pending, int shelfCount);
    void close();
    bool isOpen() const { return _modal != nullptr; }
    Modal* modal() const { return _modal; }
    const std::optional<PendingPaintImport>& pending() const { return _pending; }
    // The buttons' actions, in their order.
    void exportFirst();
    void replace();
    void append();

  private:
    QWidget* _anchor;
    QPointer<Modal> _modal;
    std::optional<PendingPaintImport> _pending;
};

}  // namespace tevro
