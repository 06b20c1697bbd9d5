#pragma once

#include <filesystem>
#include <iostream>
#include <ostream>

#include "game/features/bombs.h"
#include "game/features/brain_game1.h"
#include "game/features/control_robot.h"
#include "game/features/energy.h"
#include "game/features/hidden_images_game.h"
#include "game/features/robot.h"
#include "game/features/sequence_game.h"
#include "game/features/warp.h"
#include "game/flows/close_duty.h"
#include "game/flows/continue_game.h"
#include "game/flows/falling_piece.h"
#include "game/flows/game_over.h"
#include "game/flows/level_change.h"
#include "game/flows/main_menu.h"
#include "game/flows/music_menu.h"
#include "game/flows/play_keys.h"
#include "game/flows/regular_game.h"
#include "game/flows/row_check.h"
#include "game/flows/save_current_game.h"
#include "game/flows/short_game.h"
#include "game/flows/shutdown.h"
#include "game/flows/startup.h"
#include "game/play/status_panel.h"
#include "game/records/key_def.h"
#include "game/records/name_page.h"
#include "game/records/record_messages.h"
#include "game/records/saved_games.h"
#include "game/records/score_b.h"
#include "game/records/user_scr.h"
#include "game/screens/end_screen.h"
#include "game/screens/help_well_hooks.h"
#include "game/screens/info_screens.h"
#include "game/screens/score_list.h"
#include "game/sound/muzix.h"
#include "game/sound/weapon.h"
#include "game/sound/zsb.h"
#include "game/state/game_state.h"
#include "game/state/random.h"
#include "game/toolkit/bevels.h"
#include "game/toolkit/hamster.h"
#include "game/toolkit/keyboard_input.h"
#include "game/toolkit/letter_tiles.h"
#include "game/toolkit/menu_choice.h"
#include "game/toolkit/read_font.h"
#include "game/toolkit/windows.h"
#include "game/well/piece_sounds.h"
#include "game/well/well_drawing.h"
#include "platform/dos/dos.h"
#include "platform/dos/text_console.h"
#include "platform/graph/graph.h"
#include "platform/graph/picture_kit.h"
#include "platform/machine/machine.h"
#include "platform/worx/worx.h"

namespace game {

struct GameSetup {
  std::filesystem::path directory;        // the working directory: data files, saves, scores
  std::ostream* textMirror = &std::cout;  // where the text screen's lines also go
  std::ostream* complaints = &std::cerr;  // the plain lines for a Linux player
  // The source of R(n); the game's own generator when none is given.
  RandomSource* random = nullptr;
  // The key pair that switches the hidden debug mode during play.
  DebugSwitchKeys debugSwitch{};
};

// The whole game on one machine: its state, the kits it runs on and every
// object that lives as long as the program, built once and in the order they
// depend on each other. Each unit receives references to just the parts it
// uses in its constructor, a flow through its `Parts` struct, and hands none
// of them on; only the program (RunZorvant) holds the whole.
//
// Building a Game draws nothing and reads no file: the start-up opens
// graphics and loads the pictures.
class Game {
 public:
  Game(platform::Machine& machine, const GameSetup& setup);
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // --- The machine and its kits
  platform::Machine& machine;
  platform::Dos dos;
  platform::Graph graph;
  platform::PictureKit kit;
  platform::Worx worx;
  platform::TextConsole console;

  // --- The state the modules share, and R(n)
  GameState state;
  PascalRandom pascalRandom;  // the game's own generator
  RandomSource& random;       // it, or the source the setup gave

  // --- Sound: the speaker effects and the music player
  Muzix muzix;
  Weapon weapon;
  SBCls SB;

  // --- Toolkit: input, windows, text
  HamsObj hams;
  KeyboardInput keys;
  Obj3DGui gui;
  ReadFont font;
  LetterTiles tiles;
  MenuChooser menus;
  RecordMessages messages;
  NamePage namePage;

  // --- The well, the panel, the robot, the information screens
  WellDrawing well;
  StatusPanel panel;
  RobotObj robot;
  WellHelpHooks helpHooks;
  InfoScreens screens;
  RobotEntrance entrance;

  // --- The fixed windows: one-line messages during play, the main menu,
  // information texts, short status boxes and the rest hint
  Obj3DWindow GMSG;
  Obj3DWindowHead MenuWin;
  Obj3DWindowHead InfoWin;
  Obj3DWindowHead Verif;
  Obj3DWindowHead CLWin;

  // --- The records: the player, the saved games, the keys, the high scores
  UserScr users;
  ZSaveG saves;
  ScoreB scores;
  KeyDefinition keyDialog;
  ScoreLists lists;

  // --- The bonus games of the level starts and the end of the first world
  SequenceMemoryGame sequenceGame;
  HiddenImagesGame hiddenImages;
  EndScreen endScreen;

  // --- Play: the features and the flows of a game in progress, and what
  // a close of the window owes them
  CloseDuty closeDuty;
  SpeakerPieceSounds pieceSounds;
  ArithmeticGame arithmetic;
  EnergyConversion energy;
  Warps warps;
  RowCheck rowCheck;
  Bombs bombs;
  CurrentGameSave currentGameSave;
  PlayKeys playKeys;
  GameOverFlow gameOver;
  FallingPiece fallingPiece;

  // --- The whole game: music, level changes, the kinds of game, the menu
  // and the program's start and end
  MusicMenus music;
  LevelChange levelChange;
  RegularGame regularGame;
  SavedGameContinue continueGame;
  ShortGame shortGame;
  Shutdown shutdown;
  MainMenu menu;
  StartUp startUp;

  // Types the panel's and the robot's messages: the screens' CrazyText.
  TypeText typewriter = [this](std::string_view text) { screens.CrazyText(text); };

 private:
  void DefineFWin();
  TypeText typeThroughTypewriter() {
    return [this](std::string_view text) { typewriter(text); };
  }
};

}  // namespace game
