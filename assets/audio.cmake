# The nine sound effects and the six packed music modules.
fuselark_generated_assets(TOOL sndgen
  OUTPUTS soundJump.wav soundWalkerFall.wav soundBomb.wav soundFireBomb.wav soundHit.wav
          soundSpawn.wav soundWalkerLanded.wav soundEat.wav soundPowerLoop.wav)
file(GLOB FUSELARK_MUSIC_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/music/*.txt)
fuselark_generated_assets(TOOL musicgen ARGS assets/music
  OUTPUTS roundMusicA.jc roundMusicB.jc roundMusicC.jc titleMusic.jc powerMusic.jc entryMusic.jc
  DEPENDS ${FUSELARK_MUSIC_SOURCES})
