// The texture picker and its thumbnails from the embedded textures.
#include "app/panels/TexturePicker.h"

#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "app/panels/MdiIcon.h"
#include "app/panels/accessibleRoles.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "config/EmbeddedAssetTable.h"
#include "core/geometry/textureKinds.h"

namespace tevro {
namespace {

// Paints the button from _value and, on a click, builds a popup with one row per texture id. The
// popup is made anew for each opening and deletes itself on closing, which turns the guarded
// pointer _list null. Choosing a row closes the popup and reports the id through onChange, but
// leaves _value alone; only setValue() changes it. Pictures are decoded once and shared by the
// button and the rows.
constexpr int LIST_MAX_HEIGHT_PX = 256;
constexpr int LIST_GAP_PX = 4;

// Caches failures as well: an id with no path, no asset or undecodable bytes gets a null image and
// is not tried again. The returned reference stays valid, since map entries do not move and none
// is erased.
const QImage& texturePicture(int textureId) {
    static std::map<int, QImage> pictures;
    auto it = pictures.find(textureId);
    if (it == pictures.end()) {
        QImage image;
        const std::string path = getTextureSwatchUrl(textureId);
        if (!path.empty()) {
            static const EmbeddedAssetTable assets = EmbeddedAssetTable::builtIn();
            if (const auto bytes = assets.get(path)) {
                image.loadFromData(bytes->data(), static_cast<int>(bytes->size()));
            }
        }
        it = pictures.emplace(textureId, std::move(image)).first;
    }
    return it->second;
}

// Closes the list on Escape; a mouse-down outside closes the popup by itself.
class TextureList : public QFrame {
  public:
    explicit TextureList(QWidget* owner) : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint) {}

    std::function<void()> onHide;

  protected:
    // Every way of closing ends here, be it Escape, a click outside or a choice, so onHide need
    // not be called from each of them.
    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        if (onHide) {
            onHide();
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            close();
            return;
        }
        QFrame::keyPressEvent(event);
    }
};

}  // namespace

QPixmap textureThumb(int textureId, int px) {
    QPixmap out(px, px);
    out.fill(uiColor("bg-input"));
    QPainter p(&out);
    // The empty image makes the whole expression a temporary copy, which the reference keeps alive
    // until the function ends.
    const QImage& picture = textureId == 0 ? QImage() : texturePicture(textureId);
    if (textureId == 0) {
        p.setPen(QPen(uiColor("border"), 1));
        // Starts at -px so that the slanted lines also cover the upper left half. For 24 pixels d
        // runs from -24 to 21, and the first line ends in the corner at 0, 0.
        for (int d = -px; d < px; d += 5) {
            p.drawLine(d, px, d + px, 0);
        }
    } else if (!picture.isNull()) {
        p.drawImage(QRect(0, 0, px, px), picture);
    }
    p.setPen(uiColor("border"));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the given size, so px - 1 keeps the right and
    // bottom edges inside.
    p.drawRect(0, 0, px - 1, px - 1);
    return out;
}

QString textureName(int textureId) {
    if (!findTextureKind(textureId)) {
        return QString::number(textureId);
    }
    return uiText(textureNameKey(textureId));
}

TexturePicker::TexturePicker(QWidget* parent) : QPushButton(parent) {
    setFixedHeight(uiPx(24));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(uiFont(12));
    connect(this, &QPushButton::clicked, this, &TexturePicker::toggle);
    setAccessibleRole(this, QAccessible::ButtonDropDown);
    setAccessiblePopupOwner(this);
    dimWhenDisabled(this, 0.6);
}

TexturePicker::~TexturePicker() {
    if (_list) {
        // The cast holds because toggle() stores nothing but a TextureList. The callback captures
        // this and must be cleared before the list goes, or hiding the list would call into a
        // picker being destroyed.
        static_cast<TextureList*>(_list.data())->onHide = nullptr;
        _list->deleteLater();
    }
}

void TexturePicker::setValue(int textureId) {
    _value = textureId;
    update();
}

bool TexturePicker::isListOpen() const { return _list && _list->isVisible(); }

std::vector<QPushButton*> TexturePicker::options() const {
    std::vector<QPushButton*> out;
    if (_list) {
        for (QPushButton* b : _list->findChildren<QPushButton*>()) {
            out.push_back(b);
        }
    }
    return out;
}

void TexturePicker::toggle() {
    // Checked before the enabled state, so that a list still open when the picker is disabled can
    // be closed.
    if (isListOpen()) {
        _list->close();
        return;
    }
    if (!isEnabled()) {
        return;
    }
    auto* list = new TextureList(this);
    // Closing deletes the list, so isListOpen() and options() must cope with a null _list.
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->setAccessibleName(accessibleName());
    setAccessibleRole(list, QAccessible::List);
    list->setStyleSheet(QStringLiteral("QFrame { background: %1; border: 1px solid %2; }"
                                       "QPushButton { border: none; text-align: left; padding: %3px %4px; }"
                                       "QPushButton:hover { background: %5; }")
                            .arg(uiColor("bg-panel").name(), uiColor("border").name())
                            .arg(uiPx(4))
                            .arg(uiPx(8))
                            .arg(uiColor("bg-button-hover").name()));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, uiPx(4), 0, uiPx(4));
    column->setSpacing(0);
    QColor selected = uiColor("accent");
    selected.setAlphaF(0.15);
    for (int id = 0; id < TEXTURE_ID_COUNT; ++id) {
        auto* option = new QPushButton(QIcon(textureThumb(id, uiPx(24))), textureName(id), list);
        option->setIconSize(QSize(uiPx(24), uiPx(24)));
        option->setFont(uiFont(12));
        option->setCheckable(true);
        option->setChecked(id == _value);
        option->setAccessibleName(textureName(id));
        setAccessibleRole(option, QAccessible::ListItem);
        setAccessibleSelected(option, id == _value);
        if (id == _value) {
            option->setStyleSheet(QStringLiteral("background: %1;").arg(selected.name(QColor::HexArgb)));
        }
        connect(option, &QPushButton::clicked, this, [this, id] {
            if (_list) {
                // Closes before reporting, so onChange runs with the popup out of the way. The
                // deletion is deferred, which keeps this row and its captured id alive through the
                // call.
                _list->close();
            }
            if (onChange) {
                onChange(id);
            }
        });
        column->addWidget(option);
    }
    _list = list;
    list->adjustSize();
    // At least as wide as the button: a 300-pixel button with a hint of 180 gives 300. The height
    // follows the rows up to the limit.
    list->resize(std::max(width(), list->sizeHint().width()),
                 std::min(list->sizeHint().height(), uiPx(LIST_MAX_HEIGHT_PX)));
    // A popup is a window of its own, so its position is in screen coordinates.
    list->move(mapToGlobal(QPoint(0, height() + uiPx(LIST_GAP_PX))));
    list->onHide = [this] { setAccessibleExpanded(this, false); };
    list->show();
    setAccessibleExpanded(this, true);
}

void TexturePicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    p.setPen(uiColor("border-input"));
    p.setBrush(underMouse() && isEnabled() ? uiColor("bg-button-hover") : uiColor("bg-input"));
    p.drawRoundedRect(box, uiPx(4), uiPx(4));
    const int thumb = uiPx(16);
    const int x = uiPx(6);
    p.drawPixmap(x, (height() - thumb) / 2, textureThumb(_value, thumb));
    const int chevron = uiPx(14);
    // At zoom 1 and a width of 200 the text starts at 30 and is 142 wide, ending at 172. The
    // chevron starts at 180, which leaves a gap of 8.
    const QRect textBox(x + thumb + uiPx(8), 0, width() - x * 2 - thumb - chevron - uiPx(16),
                        height());
    p.setPen(uiColor("fg-primary"));
    p.setFont(font());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(textureName(_value), Qt::ElideRight, textBox.width()));
    paintMdiPath(p, QRectF(width() - x - chevron, (height() - chevron) / 2.0, chevron, chevron),
                 mdiIconPath("chevron-down"), uiColor("fg-secondary"));
}

void TexturePicker::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // Repeated on each change, as the dimming set in the constructor reflects the enabled
        // state.
        dimWhenDisabled(this, 0.6);
    }
}

}  // namespace tevro
