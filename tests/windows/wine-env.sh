# How every Windows program of ours runs under Wine, sourced by what starts
# them: Wine's own messages off, no Mono or Gecko to offer, and no menu
# entries or file associations written into the user's desktop for what an
# installer adds.
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEARCH=win64
