#pragma once
// The six frames a game page puts around its control.
//   plain        a press anywhere drops the page's and the app's focus; theme background
//   backButton   plain, with a round back button at the top left while the page can be popped
//   noSafeArea   a press drops only the page's own focus; theme background
//   snake        no focus handling; a fixed dark background
//   shell        plain, around a ZiGamePageShell with a near-black background
//   reading      plain, with a flat back arrow at the top left while the page can be popped

namespace quillon {

enum class GamePageFrame { plain, backButton, noSafeArea, snake, shell, reading };

// What the back button of the backButton frame does.
enum class GameBackAction { pop, confirmExit };

}  // namespace quillon
