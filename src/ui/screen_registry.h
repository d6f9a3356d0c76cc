#pragma once

class ScreenHost;
class UiLoader;

// Every screen of the game, registered with the window's host by its layout
// path ("ui/splash/SplashRoot"), and every widget class of the screens'
// layouts, registered with the loader. The kit's own classes are registered
// by UiContext. One list each, so the registry test can open them all.
void register_game_screens(ScreenHost& host);
void register_game_widgets(UiLoader& loader);
