<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>CommandAnswers</name>
    <message>
        <source>Mervane is still launching; try again in a moment</source>
        <translation>O Mervane ainda está iniciando; tente novamente em instantes</translation>
    </message>
    <message>
        <source>Mervane is still saving the last recording</source>
        <translation>O Mervane ainda está salvando a última gravação</translation>
    </message>
    <message>
        <source>the recording is still starting</source>
        <translation>a gravação ainda está começando</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>nenhuma gravação em andamento</translation>
    </message>
    <message>
        <source>already recording</source>
        <translation>já está gravando</translation>
    </message>
    <message>
        <source>already paused</source>
        <translation>já está pausada</translation>
    </message>
    <message>
        <source>not paused</source>
        <translation>não está pausada</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>iniciando</translation>
    </message>
    <message>
        <source>the recording could not start</source>
        <translation>não foi possível iniciar a gravação</translation>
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
        <translation>mervane: o programa em execução não respondeu a tempo; --%1 não foi executado</translation>
    </message>
    <message>
        <source>mervane: not running (--%1 needs the running program)</source>
        <translation>mervane: não está em execução (--%1 precisa do programa em execução)</translation>
    </message>
    <message>
        <source>mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)</source>
        <translation>mervane: nenhuma tela onde mostrar o Mervane (DISPLAY e WAYLAND_DISPLAY não estão definidas)</translation>
    </message>
    <message>
        <source>mervane: another instance holds the lock but does not answer</source>
        <translation>mervane: outra instância detém o bloqueio, mas não responde</translation>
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
        <translation>Uso: mervane [OPÇÃO]
Grava a janela de um aplicativo ou a tela inteira, com o som do aplicativo e a sua
voz. Iniciado enquanto já está em execução, traz a sua janela para a frente;
durante uma gravação, para e salva a gravação. As opções abaixo controlam o
programa em execução, a partir de um terminal ou de um atalho de teclado do
ambiente de trabalho.

      --toggle   iniciar uma gravação, ou parar e salvar a que está em andamento
      --start    iniciar uma gravação (abrindo o programa se ele não estiver aberto)
      --stop     parar e salvar a gravação em andamento
      --pause    pausar a gravação em andamento
      --resume   continuar uma gravação pausada
      --status   mostrar o estado e o tempo decorrido (“recording 0:12”, “idle”);
                 termina com 1 quando o programa não está em execução
  -h, --help     mostrar esta ajuda e sair
      --version  mostrar a versão e sair
</translation>
    </message>
    <message>
        <source>mervane: unknown option &apos;%1&apos;</source>
        <translation>mervane: opção desconhecida “%1”</translation>
    </message>
    <message>
        <source>mervane: option &apos;%1&apos; needs a value</source>
        <translation>mervane: a opção “%1” precisa de um valor</translation>
    </message>
    <message>
        <source>mervane: &apos;%1&apos; is no option; did you mean &apos;--%1&apos;?</source>
        <translation>mervane: “%1” não é uma opção; você quis dizer “--%1”?</translation>
    </message>
    <message>
        <source>mervane: unexpected argument &apos;%1&apos;</source>
        <translation>mervane: argumento inesperado “%1”</translation>
    </message>
    <message>
        <source>mervane: &apos;--%1&apos; and &apos;%2&apos; cannot be given together</source>
        <translation>mervane: “--%1” e “%2” não podem ser usadas juntas</translation>
    </message>
</context>
<context>
    <name>SaveNotifier</name>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar na pasta</translation>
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
        <translation>zero segundos</translation>
    </message>
    <message>
        <source>Saved. %1.</source>
        <translation>Salvo. %1.</translation>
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
        <translation>Não encontro nenhuma janela de %1.</translation>
    </message>
    <message>
        <source>There is not enough free disk space to record.</source>
        <translation>Não há espaço livre suficiente no disco para gravar.</translation>
    </message>
    <message>
        <source>Please allow screen recording for Mervane.</source>
        <translation>Permita que o Mervane grave a tela.</translation>
    </message>
    <message>
        <source>Recording the entire screen.</source>
        <translation>Gravando a tela inteira.</translation>
    </message>
    <message>
        <source>Recording %1.</source>
        <translation>Gravando %1.</translation>
    </message>
    <message>
        <source>I couldn&apos;t start recording.</source>
        <translation>Não consegui começar a gravar.</translation>
    </message>
    <message>
        <source>The end of the recording was lost.</source>
        <translation>O final da gravação foi perdido.</translation>
    </message>
    <message>
        <source>Sorry, saving failed.</source>
        <translation>Desculpe, não foi possível salvar.</translation>
    </message>
</context>
</TS>
