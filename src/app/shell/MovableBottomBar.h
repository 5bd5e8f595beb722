// The bar of movable mode, in the main toolbar's place: save, hide, show all,
// and the playback of the slides (or, without slides, of every movable group)
// with the stay time and the wait-for-motion switch. Leaving the mode (the bar
// going) always ends playback.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include "app/panels/LanguageTexts.h"
#include "app/shell/MenuAction.h"
#include "core/base/Subscription.h"

class QLabel;
class QPushButton;

namespace tevro {

class Button;
class EditorStore;
class IconButton;
class MovableGroupStore;
class NumberInput;
class ObjectStore;
class SlidePlayer;
class SlideStore;
class Toggle;

namespace scene {
class MovablePlayback;
}

struct MovableBarSources {
    MovableGroupStore& groups;
    SlideStore& slides;
    EditorStore& editor;
    ObjectStore& objects;
    scene::MovablePlayback& playback;
    SlidePlayer& slidePlayer;
    std::function<void(MenuAction)> runMenuAction;
};

class MovableBottomBar : public QWidget {
    Q_OBJECT
  public:
    explicit MovableBottomBar(MovableBarSources sources, QWidget* parent = nullptr);
    ~MovableBottomBar() override;

    bool isPlaying() const;
    bool isPaused() const;
    void playOrStop();
    void pauseOrResume();

    IconButton* saveButton() const { return _save; }
    IconButton* hideButton() const { return _hide; }
    IconButton* showAllButton() const { return _showAll; }
    Button* playButton() const { return _play; }
    Button* pauseButton() const { return _pause; }
    NumberInput* stayField() const { return _stay; }
    Toggle* waitToggle() const { return _wait; }

  private:
    void sync();

    MovableBarSources _s;
    IconButton* _save = nullptr;
    IconButton* _hide = nullptr;
    IconButton* _showAll = nullptr;
    Button* _play = nullptr;
    Button* _pause = nullptr;
    NumberInput* _stay = nullptr;
    Toggle* _wait = nullptr;
    LanguageTexts _texts;
    std::vector<Subscription> _subscriptions;
};

}  // namespace tevro
