<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>CommandAnswers</name>
    <message>
        <source>Mervane is still launching; try again in a moment</source>
        <translation>Mervane si sta ancora avviando; riprova tra un momento</translation>
    </message>
    <message>
        <source>Mervane is still saving the last recording</source>
        <translation>Mervane sta ancora salvando l&apos;ultima registrazione</translation>
    </message>
    <message>
        <source>the recording is still starting</source>
        <translation>la registrazione si sta ancora avviando</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>nessuna registrazione in corso</translation>
    </message>
    <message>
        <source>already recording</source>
        <translation>registrazione già in corso</translation>
    </message>
    <message>
        <source>already paused</source>
        <translation>già in pausa</translation>
    </message>
    <message>
        <source>not paused</source>
        <translation>non in pausa</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>avvio in corso</translation>
    </message>
    <message>
        <source>the recording could not start</source>
        <translation>non è stato possibile avviare la registrazione</translation>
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
        <translation>mervane: il programma in esecuzione non ha risposto in tempo; --%1 non è stato eseguito</translation>
    </message>
    <message>
        <source>mervane: not running (--%1 needs the running program)</source>
        <translation>mervane: non è in esecuzione (--%1 richiede il programma in esecuzione)</translation>
    </message>
    <message>
        <source>mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)</source>
        <translation>mervane: nessuno schermo su cui mostrare Mervane (DISPLAY e WAYLAND_DISPLAY non sono impostate)</translation>
    </message>
    <message>
        <source>mervane: another instance holds the lock but does not answer</source>
        <translation>mervane: un&apos;altra istanza detiene il blocco ma non risponde</translation>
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
        <translation>Uso: mervane [OPZIONE]
Registra la finestra di un&apos;applicazione o l&apos;intero schermo, con l&apos;audio
dell&apos;applicazione e la tua voce. Avviato mentre è già in esecuzione, porta in primo
piano la sua finestra; durante una registrazione, la ferma e la salva. Le opzioni
seguenti comandano il programma in esecuzione, da un terminale o da una
scorciatoia da tastiera del desktop.

      --toggle   avvia una registrazione, oppure ferma e salva quella in corso
      --start    avvia una registrazione (avviando il programma se non è in esecuzione)
      --stop     ferma e salva la registrazione in corso
      --pause    mette in pausa la registrazione in corso
      --resume   riprende una registrazione in pausa
      --status   mostra lo stato e il tempo trascorso («recording 0:12», «idle»);
                 termina con 1 se il programma non è in esecuzione
  -h, --help     mostra questo aiuto ed esce
      --version  mostra la versione ed esce
</translation>
    </message>
    <message>
        <source>mervane: unknown option &apos;%1&apos;</source>
        <translation>mervane: opzione sconosciuta «%1»</translation>
    </message>
    <message>
        <source>mervane: option &apos;%1&apos; needs a value</source>
        <translation>mervane: l&apos;opzione «%1» richiede un valore</translation>
    </message>
    <message>
        <source>mervane: &apos;%1&apos; is no option; did you mean &apos;--%1&apos;?</source>
        <translation>mervane: «%1» non è un&apos;opzione; intendevi «--%1»?</translation>
    </message>
    <message>
        <source>mervane: unexpected argument &apos;%1&apos;</source>
        <translation>mervane: argomento inatteso «%1»</translation>
    </message>
    <message>
        <source>mervane: &apos;--%1&apos; and &apos;%2&apos; cannot be given together</source>
        <translation>mervane: «--%1» e «%2» non possono essere indicate insieme</translation>
    </message>
</context>
<context>
    <name>SaveNotifier</name>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostra nella cartella</translation>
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
            <numerusform>un&apos;ora</numerusform>
            <numerusform>%n ore</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minuti</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n secondo</numerusform>
            <numerusform>%n secondi</numerusform>
        </translation>
    </message>
    <message>
        <source>zero seconds</source>
        <translation>zero secondi</translation>
    </message>
    <message>
        <source>Saved. %1.</source>
        <translation>Salvato. %1.</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>minutes</comment>
        <translation>%spellout-cardinal-masculine</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>seconds</comment>
        <translation>%spellout-cardinal-masculine</translation>
    </message>
    <message>
        <source>I can&apos;t find a %1 window.</source>
        <translation>Non trovo nessuna finestra di %1.</translation>
    </message>
    <message>
        <source>There is not enough free disk space to record.</source>
        <translation>Non c&apos;è abbastanza spazio libero su disco per registrare.</translation>
    </message>
    <message>
        <source>Please allow screen recording for Mervane.</source>
        <translation>Consenti a Mervane di registrare lo schermo.</translation>
    </message>
    <message>
        <source>Recording the entire screen.</source>
        <translation>Registrazione dell&apos;intero schermo.</translation>
    </message>
    <message>
        <source>Recording %1.</source>
        <translation>Registrazione di %1.</translation>
    </message>
    <message>
        <source>I couldn&apos;t start recording.</source>
        <translation>Non sono riuscito ad avviare la registrazione.</translation>
    </message>
    <message>
        <source>The end of the recording was lost.</source>
        <translation>La fine della registrazione è andata persa.</translation>
    </message>
    <message>
        <source>Sorry, saving failed.</source>
        <translation>Spiacente, il salvataggio non è riuscito.</translation>
    </message>
</context>
</TS>
