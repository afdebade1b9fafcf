# The nine sound effects and the six packed music modules.
fuselark_generated_assets(TOOL sndgen
  OUTPUTS soundJump.wav soundWalkerFall.wav soundBomb.wav soundFireBomb.wav soundHit.wav
          soundSpawn.wav soundWalkerLanded.wav soundEat.wav soundPowerLoop.wav)
