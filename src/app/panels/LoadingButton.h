// A Button that, while loading, is disabled and shows a spinner before its
// loading label (or its usual label).
#pragma once

#include "app/panels/Button.h"

class QLabel;

namespace tevro {

class Spinner;

class LoadingButton : public Button {
    Q_OBJECT
  public:
    explicit LoadingButton(const QString& label = {}, Variant variant = Variant::Default,
                           Size size = Size::Md, QWidget* parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return _loading; }
    void setLoadingLabel(const QString& label);
    // Disabled by the caller (loading disables it as well, whatever this says).
    void setDisabledByCaller(bool disabled);

    QSize sizeHint() const override;

  private:
    void refresh();

    bool _loading = false;
    bool _callerDisabled = false;
    QString _loadingLabel;
    Spinner* _spinner;
    QLabel* _busyText;
};

}  // namespace tevro
