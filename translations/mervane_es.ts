<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>CommandAnswers</name>
    <message>
        <source>Mervane is still launching; try again in a moment</source>
        <translation>Mervane todavía se está iniciando; inténtelo de nuevo en un momento</translation>
    </message>
    <message>
        <source>Mervane is still saving the last recording</source>
        <translation>Mervane todavía está guardando la última grabación</translation>
    </message>
    <message>
        <source>the recording is still starting</source>
        <translation>la grabación todavía se está iniciando</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>no se está grabando</translation>
    </message>
    <message>
        <source>already recording</source>
        <translation>ya se está grabando</translation>
    </message>
    <message>
        <source>already paused</source>
        <translation>ya está en pausa</translation>
    </message>
    <message>
        <source>not paused</source>
        <translation>no está en pausa</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>iniciando</translation>
    </message>
    <message>
        <source>the recording could not start</source>
        <translation>no se pudo iniciar la grabación</translation>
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
        <translation>mervane: el programa en marcha no respondió a tiempo; --%1 no se ejecutó</translation>
    </message>
    <message>
        <source>mervane: not running (--%1 needs the running program)</source>
        <translation>mervane: no está en marcha (--%1 necesita el programa en marcha)</translation>
    </message>
    <message>
        <source>mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)</source>
        <translation>mervane: no hay ninguna pantalla donde mostrar Mervane (DISPLAY y WAYLAND_DISPLAY no están definidas)</translation>
    </message>
    <message>
        <source>mervane: another instance holds the lock but does not answer</source>
        <translation>mervane: otra instancia tiene el bloqueo pero no responde</translation>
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
        <translation>Uso: mervane [OPCIÓN]
Graba la ventana de una aplicación o la pantalla completa, con el sonido de la
aplicación y su voz. Si se inicia mientras ya está en marcha, trae su ventana al
frente; mientras graba, detiene y guarda la grabación. Las opciones siguientes
controlan el programa en marcha, desde una terminal o un atajo de teclado del
escritorio.

      --toggle   iniciar una grabación, o detener y guardar la que está en curso
      --start    iniciar una grabación (abre el programa si no está en marcha)
      --stop     detener y guardar la grabación en curso
      --pause    pausar la grabación en curso
      --resume   continuar una grabación en pausa
      --status   mostrar el estado y el tiempo transcurrido («recording 0:12», «idle»);
                 termina con 1 si el programa no está en marcha
  -h, --help     mostrar esta ayuda y salir
      --version  mostrar la versión y salir
</translation>
    </message>
    <message>
        <source>mervane: unknown option &apos;%1&apos;</source>
        <translation>mervane: opción desconocida «%1»</translation>
    </message>
    <message>
        <source>mervane: option &apos;%1&apos; needs a value</source>
        <translation>mervane: la opción «%1» necesita un valor</translation>
    </message>
    <message>
        <source>mervane: &apos;%1&apos; is no option; did you mean &apos;--%1&apos;?</source>
        <translation>mervane: «%1» no es una opción; ¿quería decir «--%1»?</translation>
    </message>
    <message>
        <source>mervane: unexpected argument &apos;%1&apos;</source>
        <translation>mervane: argumento inesperado «%1»</translation>
    </message>
    <message>
        <source>mervane: &apos;--%1&apos; and &apos;%2&apos; cannot be given together</source>
        <translation>mervane: «--%1» y «%2» no se pueden indicar juntas</translation>
    </message>
</context>
<context>
    <name>SaveNotifier</name>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar en la carpeta</translation>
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
            <numerusform>%n hora</numerusform>
            <numerusform>%n horas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minutos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n segundo</numerusform>
            <numerusform>%n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>zero seconds</source>
        <translation>cero segundos</translation>
    </message>
    <message>
        <source>Saved. %1.</source>
        <translation>Guardado. %1.</translation>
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
        <translation>No encuentro ninguna ventana de %1.</translation>
    </message>
    <message>
        <source>There is not enough free disk space to record.</source>
        <translation>No hay suficiente espacio libre en el disco para grabar.</translation>
    </message>
    <message>
        <source>Please allow screen recording for Mervane.</source>
        <translation>Permita que Mervane grabe la pantalla.</translation>
    </message>
    <message>
        <source>Recording the entire screen.</source>
        <translation>Grabando toda la pantalla.</translation>
    </message>
    <message>
        <source>Recording %1.</source>
        <translation>Grabando %1.</translation>
    </message>
    <message>
        <source>I couldn&apos;t start recording.</source>
        <translation>No pude empezar a grabar.</translation>
    </message>
    <message>
        <source>The end of the recording was lost.</source>
        <translation>Se perdió el final de la grabación.</translation>
    </message>
    <message>
        <source>Sorry, saving failed.</source>
        <translation>Lo siento, no se pudo guardar.</translation>
    </message>
</context>
</TS>
