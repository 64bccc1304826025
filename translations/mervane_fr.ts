<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AppDelegate</name>
    <message>
        <source>About Mervane</source>
        <translation>À propos de Mervane</translation>
    </message>
    <message>
        <source>Hide Mervane</source>
        <translation>Masquer Mervane</translation>
    </message>
    <message>
        <source>Quit Mervane</source>
        <translation>Quitter Mervane</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Préférences…</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenêtre</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Records one app window with its sound and your voice.</source>
        <translation>Enregistre la fenêtre d’une application avec son son et votre voix.</translation>
    </message>
    <message>
        <source>Start Recording %1</source>
        <translation>Enregistrer %1</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Démarrage…</translation>
    </message>
    <message>
        <source>Stop Recording (%1)</source>
        <translation>Arrêter l’enregistrement (%1)</translation>
    </message>
    <message>
        <source>Resume Recording</source>
        <translation>Reprendre l’enregistrement</translation>
    </message>
    <message>
        <source>Pause Recording</source>
        <translation>Mettre l’enregistrement en pause</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Enregistrement du fichier…</translation>
    </message>
    <message>
        <source>Show Mervane Window</source>
        <translation>Afficher la fenêtre de Mervane</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Utiliser ce micro comme entrée du système</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Couper ma voix</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Garder aussi les pistes de voix séparées</translation>
    </message>
    <message>
        <source>Play Last Recording</source>
        <translation>Lire le dernier enregistrement</translation>
    </message>
    <message>
        <source>Show Recordings in %1</source>
        <translation>Afficher les enregistrements dans %1</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>%1 (not open)</source>
        <translation>%1 (non ouvert)</translation>
    </message>
</context>
<context>
    <name>AreaOverlay</name>
    <message>
        <source>Drag over the area to record. Esc cancels.</source>
        <translation>Faites glisser sur la zone à enregistrer. Échap annule.</translation>
    </message>
    <message>
        <source>Area of the Screen</source>
        <translation>Zone de l’écran</translation>
    </message>
    <message>
        <source>Area of the Screen…</source>
        <translation>Zone de l’écran…</translation>
    </message>
</context>
<context>
    <name>CaptureSession</name>
    <message>
        <source>Nothing was captured (no video frames).</source>
        <translation>Rien n’a été capturé (aucune image vidéo).</translation>
    </message>
    <message>
        <source>Could not finish the file</source>
        <translation>Impossible de terminer le fichier</translation>
    </message>
</context>
<context>
    <name>CommandAnswers</name>
    <message>
        <source>Mervane is still launching; try again in a moment</source>
        <translation>Mervane est encore en cours de lancement&#x202f;; réessayez dans un instant</translation>
    </message>
    <message>
        <source>Mervane is still saving the last recording</source>
        <translation>Mervane est encore en train de sauvegarder le dernier enregistrement</translation>
    </message>
    <message>
        <source>the recording is still starting</source>
        <translation>l&apos;enregistrement est encore en train de démarrer</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>aucun enregistrement en cours</translation>
    </message>
    <message>
        <source>already recording</source>
        <translation>enregistrement déjà en cours</translation>
    </message>
    <message>
        <source>already paused</source>
        <translation>déjà en pause</translation>
    </message>
    <message>
        <source>not paused</source>
        <translation>pas en pause</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>démarrage en cours</translation>
    </message>
    <message>
        <source>the recording could not start</source>
        <translation>l&apos;enregistrement n&apos;a pas pu démarrer</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>mervane: %1</source>
        <translation>mervane: %1</translation>
    </message>
    <message>
        <source>mervane: the running program did not answer in time; --%1 was not carried out</source>
        <translation>mervane: le programme en cours d&apos;exécution n&apos;a pas répondu à temps&#x202f;; --%1 n&apos;a pas été exécuté</translation>
    </message>
    <message>
        <source>mervane: not running (--%1 needs the running program)</source>
        <translation>mervane: ne tourne pas (--%1 a besoin du programme en cours d&apos;exécution)</translation>
    </message>
    <message>
        <source>mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)</source>
        <translation>mervane: aucun affichage où montrer Mervane (DISPLAY et WAYLAND_DISPLAY ne sont pas définies)</translation>
    </message>
    <message>
        <source>mervane: another instance holds the lock but does not answer</source>
        <translation>mervane: une autre instance détient le verrou mais ne répond pas</translation>
    </message>
    <message>
        <source>Usage: mervane [OPTION]
Records an application&apos;s window or the entire screen with its sound and your voice.
Launched while it runs, it brings its window forward; while it records, it stops
and saves the recording. The options below drive the running program, from a
terminal or a keyboard shortcut of the desktop.

      --toggle   start a recording, or stop and save the one in progress
      --start    start a recording (launching the program when it does not run)
      --stop     stop and save the recording in progress
      --pause    pause the recording in progress
      --resume   go on with a paused recording
      --status   print the state and the elapsed time (&quot;recording 0:12&quot;, &quot;idle&quot;);
                 ends with 1 when the program does not run
  -h, --help     print this help and exit
      --version  print the version and exit
</source>
        <translation>Utilisation&#xa0;: mervane [OPTION]
Enregistre la fenêtre d&apos;une application ou l&apos;écran entier, avec le son de
l&apos;application et votre voix. Lancé alors qu&apos;il tourne déjà, il ramène sa fenêtre
au premier plan&#x202f;; pendant un enregistrement, il l&apos;arrête et le sauvegarde. Les
options ci-dessous pilotent le programme en cours d&apos;exécution, depuis un terminal
ou un raccourci clavier du bureau.

      --toggle   démarrer un enregistrement, ou arrêter et sauvegarder celui en cours
      --start    démarrer un enregistrement (en lançant le programme s&apos;il ne tourne pas)
      --stop     arrêter et sauvegarder l&apos;enregistrement en cours
      --pause    mettre en pause l&apos;enregistrement en cours
      --resume   reprendre un enregistrement en pause
      --status   afficher l&apos;état et le temps écoulé («&#xa0;recording 0:12&#xa0;», «&#xa0;idle&#xa0;»)&#x202f;;
                 se termine avec 1 si le programme ne tourne pas
  -h, --help     afficher cette aide et quitter
      --version  afficher la version et quitter
</translation>
    </message>
    <message>
        <source>mervane: unknown option &apos;%1&apos;</source>
        <translation>mervane: option inconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>mervane: option &apos;%1&apos; needs a value</source>
        <translation>mervane: l&apos;option «&#xa0;%1&#xa0;» demande une valeur</translation>
    </message>
    <message>
        <source>mervane: &apos;%1&apos; is no option; did you mean &apos;--%1&apos;?</source>
        <translation>mervane: «&#xa0;%1&#xa0;» n&apos;est pas une option&#x202f;; vouliez-vous dire «&#xa0;--%1&#xa0;»&#x202f;?</translation>
    </message>
    <message>
        <source>mervane: unexpected argument &apos;%1&apos;</source>
        <translation>mervane: argument inattendu «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>mervane: &apos;--%1&apos; and &apos;%2&apos; cannot be given together</source>
        <translation>mervane: «&#xa0;--%1&#xa0;» et «&#xa0;%2&#xa0;» ne peuvent pas être donnés ensemble</translation>
    </message>
</context>
<context>
    <name>DeviceSync</name>
    <message>
        <source>Automatic (%1)</source>
        <translation>Automatique (%1)</translation>
    </message>
    <message>
        <source>System Output</source>
        <translation>Sortie du système</translation>
    </message>
</context>
<context>
    <name>DiskSpaceWatch</name>
    <message>
        <source>Not enough free space in %1: %2 free, a recording needs %3. Free some space and try again.</source>
        <translation>Pas assez d’espace libre dans %1&#xa0;: %2 libres, un enregistrement demande %3. Libérez de l’espace et réessayez.</translation>
    </message>
    <message>
        <source>Recording stopped: the disk is almost full (%1 free in %2).</source>
        <translation>Enregistrement arrêté&#xa0;: le disque est presque plein (%1 libres dans %2).</translation>
    </message>
</context>
<context>
    <name>LevelMeters</name>
    <message>
        <source>Muted</source>
        <translation>Coupé</translation>
    </message>
    <message>
        <source>Not recorded</source>
        <translation>Non enregistré</translation>
    </message>
</context>
<context>
    <name>MakeFilter</name>
    <message>
        <source>No display found</source>
        <translation>Aucun affichage trouvé</translation>
    </message>
    <message>
        <source>The area of the screen is no longer on the screen. Choose Area of the Screen… again.</source>
        <translation>La zone de l’écran n’est plus sur l’écran. Choisissez à nouveau «&#x202f;Zone de l’écran…&#x202f;».</translation>
    </message>
    <message>
        <source>The monitor %1 is not connected. Connect it, or choose another source, then try again.</source>
        <translation>L’écran %1 n’est pas branché. Branchez-le, ou choisissez une autre source, puis réessayez.</translation>
    </message>
    <message>
        <source>No area of the screen is chosen. Choose Area of the Screen… and drag over what to record.</source>
        <translation>Aucune zone de l’écran n’est choisie. Choisissez «&#x202f;Zone de l’écran…&#x202f;» et faites glisser sur ce qu’il faut enregistrer.</translation>
    </message>
    <message>
        <source>No open %1 window on screen. Open it (not minimized) and try again.</source>
        <translation>Aucune fenêtre de %1 ouverte à l’écran. Ouvrez-la (non réduite) et réessayez.</translation>
    </message>
</context>
<context>
    <name>MicOption</name>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>No Microphone</source>
        <translation>Aucun micro</translation>
    </message>
</context>
<context>
    <name>Mixer</name>
    <message>
        <source>The recording has no video</source>
        <translation>L’enregistrement n’a pas de vidéo</translation>
    </message>
    <message>
        <source>Could not write the mixed file</source>
        <translation>Impossible d’écrire le fichier mixé</translation>
    </message>
    <message>
        <source>Could not prepare the video</source>
        <translation>Impossible de préparer la vidéo</translation>
    </message>
    <message>
        <source>Reading failed</source>
        <translation>La lecture a échoué</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Smaller file</source>
        <translation>Fichier plus léger</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Meilleure</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Son</translation>
    </message>
    <message>
        <source>Keys from any program</source>
        <translation>Raccourcis depuis tout programme</translation>
    </message>
    <message>
        <source>After a take</source>
        <translation>Après un enregistrement</translation>
    </message>
    <message>
        <source>Pictures a Second</source>
        <translation>Images par seconde</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>Show the Pointer</source>
        <translation>Afficher le pointeur</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Utiliser ce micro comme entrée du système</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Couper ma voix</translation>
    </message>
    <message>
        <source>Echo Cancellation</source>
        <translation>Annulation d’écho</translation>
    </message>
    <message>
        <source>Noise Suppression</source>
        <translation>Réduction du bruit</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Garder aussi les pistes de voix séparées</translation>
    </message>
    <message>
        <source>Start or Stop a Recording</source>
        <translation>Démarrer ou arrêter un enregistrement</translation>
    </message>
    <message>
        <source>Pause or Resume</source>
        <translation>Mettre en pause ou reprendre</translation>
    </message>
    <message>
        <source>Notify When Saved</source>
        <translation>Notifier à l’enregistrement du fichier</translation>
    </message>
    <message>
        <source>A recording reads these as it begins: a change applies from the next one. New keys work at once.</source>
        <translation>Un enregistrement lit ces réglages à son début&#x202f;: une modification vaut à partir du suivant. Les nouveaux raccourcis agissent aussitôt.</translation>
    </message>
    <message>
        <source>Mervane Preferences</source>
        <translation>Préférences de Mervane</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
</context>
<context>
    <name>RecorderView</name>
    <message>
        <source>Your microphone is silent in the recording. ChatGPT still hears you. Works while recording too.</source>
        <translation>Votre micro est muet dans l’enregistrement. ChatGPT vous entend toujours. Fonctionne aussi pendant l’enregistrement.</translation>
    </message>
    <message>
        <source>App window · app sound · your voice</source>
        <translation>Fenêtre de l’app · son de l’app · votre voix</translation>
    </message>
    <message>
        <source>App</source>
        <translation>App</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Couper ma voix</translation>
    </message>
    <message>
        <source>Refresh List</source>
        <translation>Actualiser la liste</translation>
    </message>
</context>
<context>
    <name>SaveNotifier</name>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Afficher dans le dossier</translation>
    </message>
</context>
<context>
    <name>ScreenSources</name>
    <message>
        <source>Area (%1)</source>
        <translation>Zone (%1)</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Écran</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Zone</translation>
    </message>
</context>
<context>
    <name>SourceList</name>
    <message>
        <source>Entire Screen</source>
        <translation>Tout l’écran</translation>
    </message>
</context>
<context>
    <name>Spoken</name>
    <message>
        <source>%spellout-cardinal</source>
        <comment>hours</comment>
        <translation>%spellout-cardinal-feminine</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n heure</numerusform>
            <numerusform>%n heures</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n seconde</numerusform>
            <numerusform>%n secondes</numerusform>
        </translation>
    </message>
    <message>
        <source>zero seconds</source>
        <translation>zéro seconde</translation>
    </message>
    <message>
        <source>Saved. %1.</source>
        <translation>Enregistré. %1.</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>minutes</comment>
        <translation>%spellout-cardinal-feminine</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>seconds</comment>
        <translation>%spellout-cardinal-feminine</translation>
    </message>
    <message>
        <source>I can&apos;t find a %1 window.</source>
        <translation>Je ne trouve aucune fenêtre de %1.</translation>
    </message>
    <message>
        <source>There is not enough free disk space to record.</source>
        <translation>Il n&apos;y a pas assez d&apos;espace disque libre pour enregistrer.</translation>
    </message>
    <message>
        <source>Please allow screen recording for Mervane.</source>
        <translation>Veuillez autoriser Mervane à enregistrer l&apos;écran.</translation>
    </message>
    <message>
        <source>Recording the entire screen.</source>
        <translation>Enregistrement de tout l&apos;écran.</translation>
    </message>
    <message>
        <source>Recording %1.</source>
        <translation>Enregistrement de %1.</translation>
    </message>
    <message>
        <source>I couldn&apos;t start recording.</source>
        <translation>Je n&apos;ai pas pu démarrer l&apos;enregistrement.</translation>
    </message>
    <message>
        <source>The end of the recording was lost.</source>
        <translation>La fin de l&apos;enregistrement a été perdue.</translation>
    </message>
    <message>
        <source>Sorry, saving failed.</source>
        <translation>Désolé, la sauvegarde a échoué.</translation>
    </message>
    <message>
        <source>I can&apos;t find the monitor %1.</source>
        <translation>Je ne trouve pas l’écran %1.</translation>
    </message>
    <message>
        <source>Recording an area of the screen.</source>
        <translation>Enregistrement d’une zone de l’écran.</translation>
    </message>
    <message>
        <source>Recording the monitor %1.</source>
        <translation>Enregistrement de l’écran %1.</translation>
    </message>
    <message>
        <source>The area of the screen is not on the screen.</source>
        <translation>La zone de l&apos;écran n&apos;est pas sur l&apos;écran.</translation>
    </message>
    <message>
        <source>No area of the screen is chosen.</source>
        <translation>Aucune zone de l&apos;écran n&apos;est choisie.</translation>
    </message>
</context>
<context>
    <name>StatusButtonLook</name>
    <message>
        <source>Paused %1 %2</source>
        <translation>%1 en pause %2</translation>
    </message>
    <message>
        <source>Paused · click for options</source>
        <translation>En pause · cliquez pour les options</translation>
    </message>
    <message>
        <source>Mervane · click for options</source>
        <translation>Mervane · cliquez pour les options</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Démarrage…</translation>
    </message>
    <message>
        <source>Recording %1… %2</source>
        <translation>Enregistrement de %1… %2</translation>
    </message>
    <message>
        <source>Recording · click for options</source>
        <translation>Enregistrement · cliquez pour les options</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Enregistrement…</translation>
    </message>
</context>
<context>
    <name>Take</name>
    <message>
        <source>This desktop offers no screen sharing (%1). Install xdg-desktop-portal and your desktop&apos;s portal (xdg-desktop-portal-gnome, -kde or -wlr), log in again, then try again.</source>
        <translation>Ce bureau n’offre pas de partage d’écran (%1). Installez xdg-desktop-portal et le portail de votre bureau (xdg-desktop-portal-gnome, -kde ou -wlr), reconnectez-vous, puis réessayez.</translation>
    </message>
    <message>
        <source>The desktop refused to share the screen (%1). Click Record again and choose what to share in the desktop&apos;s dialog.</source>
        <translation>Le bureau a refusé de partager l’écran (%1). Cliquez à nouveau sur «&#x202f;Enregistrer&#x202f;» et choisissez ce qu’il faut partager dans la fenêtre du bureau.</translation>
    </message>
    <message>
        <source>Mervane cannot read the screen (%1). Start Mervane from your desktop session, where it can reach the display, then try again.</source>
        <translation>Mervane ne peut pas lire l’écran (%1). Lancez Mervane depuis votre session de bureau, où il peut atteindre l’affichage, puis réessayez.</translation>
    </message>
    <message>
        <source>The end of the recording could not be written (%1).</source>
        <translation>La fin de l’enregistrement n’a pas pu être écrite (%1).</translation>
    </message>
    <message>
        <source>The recording&apos;s file could not be finished (%1), but the movie holds all of it.</source>
        <translation>Le fichier de l’enregistrement n’a pas pu être terminé (%1), mais le film le contient en entier.</translation>
    </message>
    <message>
        <source>The end of the recording could not be written (%1): the movie stops at %2, %3 s before the recording did.</source>
        <translation>La fin de l’enregistrement n’a pas pu être écrite (%1)&#xa0;: le film s’arrête à %2, %3&#xa0;s avant la fin de l’enregistrement.</translation>
    </message>
    <message>
        <source>Recovered %1 from an interrupted take</source>
        <translation>%1 récupéré d’un enregistrement interrompu</translation>
    </message>
    <message>
        <source>Recovered %1 interrupted takes: %2</source>
        <translation>%1 enregistrements interrompus récupérés&#xa0;: %2</translation>
    </message>
    <message>
        <source>Recording stopped: %1</source>
        <translation>Enregistrement arrêté&#xa0;: %1</translation>
    </message>
    <message>
        <source>Recording %1 · mic: %2</source>
        <translation>Enregistrement de %1 · micro&#xa0;: %2</translation>
    </message>
    <message>
        <source>Recording %1 · no mic</source>
        <translation>Enregistrement de %1 · sans micro</translation>
    </message>
    <message>
        <source>Saved %1 (%2)</source>
        <translation>%1 enregistré (%2)</translation>
    </message>
    <message>
        <source>The separate voice tracks could not be kept: they were dropped during the recording to make room on the disk.</source>
        <translation>Les pistes de voix séparées n’ont pas pu être gardées&#xa0;: elles ont été supprimées pendant l’enregistrement pour faire de la place sur le disque.</translation>
    </message>
    <message>
        <source>Save failed: %1</source>
        <translation>Échec de l’enregistrement du fichier&#xa0;: %1</translation>
    </message>
    <message>
        <source>The recording is kept in %1; Mervane tries to save it again when it next starts.</source>
        <translation>L’enregistrement est gardé dans %1&#x202f;; Mervane essaiera de nouveau de l’enregistrer à son prochain démarrage.</translation>
    </message>
</context>
<context>
    <name>ViewLook</name>
    <message>
        <source>Ready</source>
        <translation>Prêt</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Démarrage…</translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation>En pause %1</translation>
    </message>
    <message>
        <source>REC %1</source>
        <translation>REC %1</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Enregistrement…</translation>
    </message>
    <message>
        <source>Recording this window
No live preview here, so it doesn&apos;t show itself inside itself</source>
        <translation>Enregistrement de cette fenêtre
Pas d’aperçu en direct ici, pour qu’elle ne s’affiche pas en elle-même</translation>
    </message>
    <message>
        <source>Record will ask which screen to share.</source>
        <translation>Enregistrer demandera quel écran partager.</translation>
    </message>
    <message>
        <source>Record will ask which window to share.</source>
        <translation>Enregistrer demandera quelle fenêtre partager.</translation>
    </message>
    <message>
        <source>%1 has no window on screen
Open it, or bring it back if it&apos;s minimized</source>
        <translation>%1 n’a aucune fenêtre à l’écran
Ouvrez-le, ou faites-le revenir s’il est réduit</translation>
    </message>
    <message>
        <source>Click Record once to allow screen recording</source>
        <translation>Cliquez une fois sur «&#x202f;Enregistrer&#x202f;» pour autoriser l’enregistrement de l’écran</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Stop · %1</source>
        <translation>Arrêter · %1</translation>
    </message>
    <message>
        <source>Stop and save (Ctrl+R)</source>
        <translation>Arrêter et enregistrer (Ctrl+R)</translation>
    </message>
    <message>
        <source>Start recording %1 (Ctrl+R)</source>
        <translation>Enregistrer %1 (Ctrl+R)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reprendre</translation>
    </message>
    <message>
        <source>Go on recording (Ctrl+P)</source>
        <translation>Reprendre l’enregistrement (Ctrl+P)</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Pause the recording (Ctrl+P)</source>
        <translation>Mettre l’enregistrement en pause (Ctrl+P)</translation>
    </message>
    <message>
        <source>Play the last recording</source>
        <translation>Lire le dernier enregistrement</translation>
    </message>
    <message>
        <source>Play the last recording in %1</source>
        <translation>Lire le dernier enregistrement avec %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <source>the File Manager</source>
        <translation>le gestionnaire de fichiers</translation>
    </message>
    <message>
        <source>PAUSED %1</source>
        <translation>PAUSE %1</translation>
    </message>
    <message>
        <source>Show recordings in %1</source>
        <translation>Afficher les enregistrements dans %1</translation>
    </message>
</context>
</TS>
