#pragma once
// STAND-IN, to be replaced: the game scene's own header overwrites this
// file. Until then App uses the minimal GameScene of SceneStandIns.h.
#define VELMOR_GAME_SCENE_STAND_IN 1
#include "app/SceneStandIns.h"
