// The picture and text-board sections: the locked aspect and the image
// replacement of a picture; the text, links, style and background of a board.
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/panels/Button.h"
#include "app/panels/NumberInput.h"
#include "app/panels/PropertyEditor.h"
#include "app/panels/NumberInput.h"
#include "app/panels/PropertySection.h"
#include "app/panels/colorHex.h"
#include "app/panels/extractUrls.h"
#include "app/panels/linkQuestion.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/propertyRows.h"
#include "app/panels/propertySections.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/consoleLog.h"
#include "core/model/BaseModel.h"

namespace tevro {
namespace {

// Builds the property sections of a picture and of a text board, each left out when the primary
// object is of another kind. The widgets are filled once from the record, and their handlers send
// named edits to the editor instead of writing to the record they were built from. Replacing an
// image takes a longer way: a hook reads the file and answers through a callback, which ends in a
// batch of edits, an error message or nothing.
constexpr int PICTURE_REPLACE_TOAST_MS = 6000;

// Asks the editor for the primary object anew, because the image may arrive after the selection
// has changed. If that object is no picture, nothing happens.
void replacePicture(PropertyEditor& editor, const PictureData& picture) {
    const BaseModel* primary = editor.primary();
    // Written as a negated comparison so that a NaN ratio is turned away along with zero and
    // negative ones; the ratio is a divisor below.
    if (!primary || primary->type() != ObjectType::Picture || !(picture.aspectRatio > 0)) {
        return;
    }
    const double width = primary->record().size.x;
    // The width stays and the height, held in z, follows the new image: a width of 0.6 with a
    // ratio of 1.5 gives 0.4. The picture has no thickness, so y is 0.
    const Vec3 size{width, 0, width / picture.aspectRatio};
    // Image, type, ratio and size go over in one batch, since the new image with the old ratio or
    // size would be distorted.
    editor.applyEdits(
        {typedEdit<PictureRecord>("imageBase64", [image = picture.imageBase64](
                                                     PictureRecord& f) { f.imageBase64 = image; }),
         typedEdit<PictureRecord>(
             "imageMimeType",
             [type = picture.imageMimeType](PictureRecord& f) { f.imageMimeType = type; }),
         typedEdit<PictureRecord>("aspectRatio", [ratio = picture.aspectRatio](
                                                     PictureRecord& f) { f.aspectRatio = ratio; }),
         commonEdit("size", [size](ObjectRecord& r) { r.size = size; })});
}

// Replaces all four channels at once, so a caller changing only some must pass the others along.
FieldEdit backgroundEdit(const ColorRgba& colour) {
    return typedEdit<TextBoardRecord>("backgroundColor",
                                      [colour](TextBoardRecord& f) { f.backgroundColor = colour; });
}

void reportReplaceFailure(const std::string& reason) {
    consoleError("[PropertyPanel] picture replace failed: " + reason);
    NotifyOptions options;
    options.severity = ToastSeverity::Error;
    options.duration = PICTURE_REPLACE_TOAST_MS;
    notify(t("panel.property.pictureReplaceFailed", {{"reason", reason}}), options);
}

QPushButton* linkButton(const std::string& url, const SectionContext& c) {
    // A "&" in the address is doubled for display, "a=1&b=2" becoming "a=1&&b=2"; the click uses
    // the untouched address.
    auto* link = new QPushButton(literalButtonText(QString::fromStdString(url)));
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setToolTip(plainToolTip(QString::fromStdString(url)));
    link->setStyleSheet(QStringLiteral("QPushButton { border: none; color: %1; text-decoration: "
                                       "underline; text-align: left; }")
                            .arg(uiColor("accent").name()));
    link->setFont(uiFont(13));
    // Copied, like the address, so that the click does not reach back into the context.
    const auto open = c.hooks.openExternal;
    QObject::connect(link, &QPushButton::clicked, link,
                     [url, open] { openLinkAfterQuestion(url, open); });
    return link;
}

void addTextBoardStyleRows(PropertySection& section, PropertyEditor& editor,
                           const TextBoardRecord& board) {
    auto* style = new QWidget;
    auto* styleRow = new QHBoxLayout(style);
    styleRow->setContentsMargins(0, 0, 0, 0);
    styleRow->setSpacing(uiPx(12));
    // The key serves twice, as the end of the label's text key and as the name of the edit, so it
    // must fit both as well as the member beside it.
    for (const auto& [key, member] : {std::pair{"bold", &TextBoardRecord::bold},
                                      std::pair{"italic", &TextBoardRecord::italic}}) {
        auto* box = new QCheckBox(uiText(std::string("panel.property.") + key));
        box->setFont(uiFont(13));
        box->setChecked(board.*member);
        // The clicked signal comes from the user and not from setChecked, so setting the first
        // state makes no edit.
        QObject::connect(box, &QCheckBox::clicked, box,
                         [&editor, field = std::string(key), member](bool v) {
                             editor.applyEdit(typedEdit<TextBoardRecord>(
                                 field, [member, v](TextBoardRecord& f) { f.*member = v; }));
                         });
        styleRow->addWidget(box);
    }
    styleRow->addStretch(1);
    section.addRow(propertyRow(uiText("panel.property.decoration"), style));

    // Both handlers below keep this copy of the colour as it was at build time. Whether the
    // background shows is held in its alpha alone.
    const ColorRgba background = board.backgroundColor;
    section.addRow(checkboxRow(uiText("panel.property.backgroundShow"), background.a > 0,
                               [&editor, background](bool on) {
                                   ColorRgba next = background;
                                   // Switching off clears only the alpha, so the colour is still
                                   // there when it is switched on again. Switching on gives full
                                   // opacity, 1.
                                   next.a = on ? 1 : 0;
                                   editor.applyEdit(backgroundEdit(next));
                               }));
    QWidget* colour = colorRow(uiText("panel.property.background"),
                               colorToHex({background.r, background.g, background.b}),
                               [&editor, background](const std::string& hex) {
                                   // The colour row knows no alpha, so the stored one is put back:
                                   // choosing a colour for a hidden background leaves it hidden.
                                   const ColorRgb rgb = hexToColor(hex);
                                   editor.applyEdit(
                                       backgroundEdit({rgb.r, rgb.g, rgb.b, background.a}));
                               });
    if (!(background.a > 0)) {
        dimRow(colour);
    }
    section.addRow(colour);
    section.addRow(
        checkboxRow(uiText("panel.property.frame"), board.frameVisible, [&editor](bool on) {
            editor.applyEdit(typedEdit<TextBoardRecord>(
                "frameVisible", [on](TextBoardRecord& f) { f.frameVisible = on; }));
        }));
}

}  // namespace

void addPictureSection(QVBoxLayout& column, const SectionContext& c) {
    const PictureRecord* picture = c.primary.record().tryAs<PictureRecord>();
    if (!picture) {
        return;
    }
    PropertyEditor& editor = c.editor;
    PropertySection* section = c.section("panel.property.picture", true);
    section->addRow(checkboxRow(
        uiText("panel.property.aspectRatioFixed"), picture->aspectRatioFixed, [&editor](bool on) {
            editor.applyEdit(typedEdit<PictureRecord>(
                "aspectRatioFixed", [on](PictureRecord& f) { f.aspectRatioFixed = on; }));
        }));
    auto* replace = new Button(uiText("panel.property.imageReplace"));
    replace->setButtonSize(Button::Size::Sm);
    replace->setObjectName("pictureReplaceButton");
    const auto openImage = c.hooks.openImageFile;
    // The panel can be gone by the time the file has been read. The callback holds the editor by
    // reference, so it must test this pointer before it uses the editor.
    QPointer<QObject> alive = c.panel;
    // Without a hook the button stays disabled, which keeps a click from calling an empty
    // function.
    replace->setEnabled(static_cast<bool>(openImage));
    QObject::connect(replace, &QPushButton::clicked, replace, [&editor, openImage, alive] {
        openImage([&editor, alive](std::optional<PictureData> read, std::string error) {
            if (!alive) {
                return;
            }
            // With neither an image nor an error text, nothing is changed and nothing reported.
            if (read) {
                replacePicture(editor, *read);
            } else if (!error.empty()) {
                reportReplaceFailure(error);
            }
        });
    });
    section->addRow(propertyRow(uiText("panel.property.image"), replace));
    column.addWidget(section);
}

void addTextBoardSection(QVBoxLayout& column, const SectionContext& c) {
    const TextBoardRecord* board = c.primary.record().tryAs<TextBoardRecord>();
    if (!board) {
        return;
    }
    PropertyEditor& editor = c.editor;
    PropertySection* section = c.section("panel.property.textBoard", true);
    section->addRow(propertyRow(
        uiText("panel.property.text"),
        typedTextArea(
            editor, QString::fromStdString(board->text),
            [&editor](const QString& text) {
                editor.applyEdit(typedEdit<TextBoardRecord>(
                    "text", [text = text.toStdString()](TextBoardRecord& f) { f.text = text; }));
            },
            &c.textAreaHeights[QStringLiteral("textBoard.text")])));
    // Links are taken from the text as stored when the section is built; with none found, the row
    // is left out.
    const std::vector<std::string> urls = extractUrls(board->text);
    if (!urls.empty()) {
        auto* links = new QWidget;
        auto* list = new QVBoxLayout(links);
        list->setContentsMargins(0, 0, 0, 0);
        for (const std::string& url : urls) {
            list->addWidget(linkButton(url, c));
        }
        section->addRow(propertyRow(uiText("panel.property.openLink"), links));
    }
    section->addRow(propertyRow(uiText("panel.property.fontSize"), fontSizeField(editor, board->fontSize)));
    addTextBoardStyleRows(*section, editor, *board);
    column.addWidget(section);
}

}  // namespace tevro
